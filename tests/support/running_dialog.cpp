// Starting a dialog program and finding and driving its dialog from another process.
#include "running_dialog.h"

#include <vector>
#include "color_record.h"
#include "huecode.h"
#include "desktop.h"
#include "test_facts.h"
#include "windows_path.h"

namespace {

struct Search {
    DWORD processId;
    ShownWindows shown;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM lParam)
{
    Search *search = reinterpret_cast<Search *>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if ((search->processId && processId != search->processId) || !IsWindowVisible(window))
        return TRUE;
    char className[16] = "", caption[16] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    const bool isDialog = lstrcmpA(className, "#32770") == 0;
    if (isDialog && lstrcmpA(caption, DIALOG_CAPTION) == 0)
        search->shown.dialog = window;
    else if (isDialog || search->processId)
        search->shown.other = window;
    return search->shown.dialog ? FALSE : TRUE;
}

std::string Describe(HWND window)
{
    char className[64] = "", caption[64] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    return std::string("a window \"") + caption + "\" of class " + className + " was shown, not the \"" +
           DIALOG_CAPTION + "\" dialog";
}

} // namespace

ShownWindows FindShownDialog(DWORD processId)
{
    Search search = {processId, {NULL, NULL}};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    return search.shown;
}

RunningDialog::RunningDialog(const std::string &arguments, const char *exeGiven)
{
    whyNoDialog = WhyNoWindowsHere();
    if (!whyNoDialog.empty())
        return;
    const std::wstring exe = WindowsPath(exeGiven);
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty())
        commandLine += L" " + WideFromUtf8(arguments);
    std::vector<wchar_t> mutableCommandLine(commandLine.begin(), commandLine.end());
    mutableCommandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    const double start = NowMilliseconds();
    if (!CreateProcessW(exe.c_str(), mutableCommandLine.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
        whyNoDialog = std::string("cannot start ") + exeGiven + ": error " + std::to_string(GetLastError());
        return;
    }
    // Whatever shows that the dialog will not come ends the wait at once.
    ShownWindows shown = {NULL, NULL};
    whyNoDialog = "no dialog was shown within the start time-out";
    while (NowMilliseconds() - start < START_TIMEOUT_MS) {
        shown = FindShownDialog(process.dwProcessId);
        if (shown.dialog)
            break;
        if (shown.other) {
            whyNoDialog = Describe(shown.other);
            break;
        }
        DWORD status = 0;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &status)) {
            whyNoDialog = "the program ended with status " + std::to_string(status) + " before its dialog was shown";
            break;
        }
        Sleep(1);
    }
    startMilliseconds = NowMilliseconds() - start;
    dialog = shown.dialog;
    if (dialog)
        whyNoDialog.clear();
}

RunningDialog::~RunningDialog()
{
    if (!process.hProcess)
        return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, START_TIMEOUT_MS);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

std::string RunningDialog::Text(int id) const
{
    char text[256] = "";
    // WM_GETTEXT is marshalled across processes, GetWindowTextA on another process's control is not.
    SendMessageA(Box(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

void RunningDialog::SetText(int id, const char *text) const
{
    SendMessageA(Box(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void RunningDialog::TypeText(int id, const char *text) const
{
    SendMessageA(Box(id), EM_SETSEL, 0, -1);
    for (const char *key = text; *key; ++key)
        SendMessageA(Box(id), WM_CHAR, static_cast<unsigned char>(*key), 1);
}

void RunningDialog::PasteText(int id, const char *text) const
{
    SendMessageA(Box(id), EM_SETSEL, 0, -1);
    // Wine marshals the text across processes, as it does for WM_SETTEXT.
    SendMessageA(Box(id), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void RunningDialog::WaitUntilQuiet() const
{
    AskUntil(REFRESH_TIMEOUT_MS, [&] {
        SetText(COLOR_HEX_TRIPLET, "");
        Sleep(QUIET_MS);
        return Text(COLOR_HEX_TRIPLET).empty();
    });
}

HWND RunningDialog::Focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(process.dwThreadId, &info);
    return info.hwndFocus;
}

bool RunningDialog::WaitForCode(const std::string &code, DWORD timeoutMilliseconds) const
{
    return AskUntil(timeoutMilliseconds, [&] { return Text(COLOR_HEX_TRIPLET) == code; });
}

std::string RunningDialog::WaitForAnyCode(DWORD timeoutMilliseconds, BareTimer *beside) const
{
    std::string code;
    AskUntil(timeoutMilliseconds, [&] {
        if (beside)
            beside->Poll();
        return !(code = Text(COLOR_HEX_TRIPLET)).empty();
    });
    return code;
}

double RunningDialog::RoundTripMilliseconds() const
{
    DWORD_PTR result = 0;
    const double start = NowMilliseconds();
    SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, REFRESH_TIMEOUT_MS, &result);
    return NowMilliseconds() - start;
}

DWORD RunningDialog::WaitForExit(DWORD timeoutMilliseconds) const
{
    DWORD status = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, timeoutMilliseconds) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &status);
    return status;
}

void RunningDialog::PostKey(WPARAM key) const
{
    // The dialog's own loop turns keys into commands, whichever of its windows they are sent to.
    HWND target = Focus() ? Focus() : dialog;
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

bool RunningDialog::HandledWhatWasPosted(DWORD timeoutMilliseconds) const
{
    HWND code = Box(COLOR_HEX_TRIPLET);
    DWORD_PTR selection = 0;
    SendMessageTimeoutA(code, EM_GETSEL, 0, 0, SMTO_NORMAL, 100, &selection);
    // One that the box does not have yet: a marker posted before may still be in place.
    const WORD first = LOWORD(selection) == 1 ? 2 : 1;
    PostMessageA(code, EM_SETSEL, first, first + 1);
    return AskUntil(timeoutMilliseconds, [&] {
        return SendMessageTimeoutA(code, EM_GETSEL, 0, 0, SMTO_NORMAL, 100, &selection) &&
               selection == static_cast<DWORD_PTR>(MAKELONG(first, first + 1));
    });
}

int RunDialogHere(LPCCHOOKPROC hook, LPARAM data)
{
    if (!WhyNoWindowsHere().empty())
        return -2;
    HMODULE exe = LoadLibraryExW(WindowsPath(HUECODE_TESTED_EXE).c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!exe)
        return -1;
    CHOOSECOLORA record = {};
    FillColorRecord(record, exe, hook, data);
    const int result = ChooseColorA(&record);
    FreeLibrary(exe);
    return result;
}

PROCESS_MEMORY_COUNTERS RunningDialog::Memory() const
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
    return counters;
}
