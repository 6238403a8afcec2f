// The recorders of timer_recorder.h.
#include "timer_recorder.h"

std::vector<TimerCall> setTimerCalls;
std::vector<TimerCall> killTimerCalls;
UINT_PTR timerIdentifierGiven;

void ClearTimerCalls()
{
    setTimerCalls.clear();
    killTimerCalls.clear();
    timerIdentifierGiven = 0;
}

namespace {

FARPROC RealUser32(const char *name)
{
    return GetProcAddress(GetModuleHandleA("user32.dll"), name);
}

UINT_PTR WINAPI RecordSetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    using SetTimerFunction = UINT_PTR(WINAPI *)(HWND, UINT_PTR, UINT, TIMERPROC);
    static const SetTimerFunction realSetTimer =
        reinterpret_cast<SetTimerFunction>(reinterpret_cast<void *>(RealUser32("SetTimer")));
    const UINT_PTR result = realSetTimer(window, timerIdentifierGiven ? timerIdentifierGiven : id, elapse, procedure);
    setTimerCalls.push_back({window, id, elapse, procedure, result});
    return result;
}

BOOL WINAPI RecordKillTimer(HWND window, UINT_PTR id)
{
    using KillTimerFunction = BOOL(WINAPI *)(HWND, UINT_PTR);
    static const KillTimerFunction realKillTimer =
        reinterpret_cast<KillTimerFunction>(reinterpret_cast<void *>(RealUser32("KillTimer")));
    const BOOL result = realKillTimer(window, id);
    killTimerCalls.push_back({window, id, 0, nullptr, static_cast<UINT_PTR>(result)});
    return result;
}

} // namespace

extern "C" {
UINT_PTR(WINAPI *importedSetTimer)(HWND, UINT_PTR, UINT, TIMERPROC) __asm__(IMPORT_POINTER(SetTimer, 16)) =
    RecordSetTimer;
BOOL(WINAPI *importedKillTimer)(HWND, UINT_PTR) __asm__(IMPORT_POINTER(KillTimer, 8)) = RecordKillTimer;
}
