// Clocks for the tests and the benchmark, and the platform's own timer as a yardstick.
#include "timing.h"

double NowMilliseconds()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double BareTimerMilliseconds(DWORD delay)
{
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
    const double set = NowMilliseconds();
    SetTimer(window, 1, delay, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0 && !(msg.message == WM_TIMER && msg.hwnd == window))
        DispatchMessageA(&msg);
    const double taken = NowMilliseconds() - set;
    KillTimer(window, 1);
    DestroyWindow(window);
    return taken;
}

BareTimer::BareTimer(DWORD delay)
    : window(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL)),
      set(NowMilliseconds())
{
    SetTimer(window, 1, delay, NULL);
}

BareTimer::~BareTimer()
{
    KillTimer(window, 1);
    DestroyWindow(window);
}

double BareTimer::Poll()
{
    MSG msg;
    if (taken == 0 && PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE))
        taken = NowMilliseconds() - set;
    return taken;
}
