// Clocks for the tests and the benchmark, and the platform's own timer as a yardstick.
#include "timing.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "test_facts.h"

namespace {

const double WINDOWS_DEFAULT_TICK_MS = 15.625;

double MeasureTick()
{
    const int SAMPLES = 7;
    const DWORD SHORT_TIMER_MS = USER_TIMER_MINIMUM;
    std::vector<double> sleeps, timers;
    for (int i = 0; i < SAMPLES; ++i) {
        const double start = NowMilliseconds();
        Sleep(1);
        sleeps.push_back(NowMilliseconds() - start);
        timers.push_back(BareTimerMilliseconds(SHORT_TIMER_MS) - SHORT_TIMER_MS);
    }
    const double tick = std::max(Median(sleeps), Median(timers));
    return std::min(std::max(tick, 1.0), WINDOWS_DEFAULT_TICK_MS);
}

} // namespace

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double TickMilliseconds()
{
    static const double tick = MeasureTick();
    return tick;
}

double EarliestRefreshMilliseconds()
{
    return EXPECTED_DELAY_MS - EARLY_TIMER_MARGIN_MS - TickMilliseconds();
}

double RefreshLateMarginMilliseconds()
{
    return REFRESH_LATE_MARGIN_MS + TickMilliseconds();
}

std::string TickNote()
{
    char note[64];
    std::snprintf(note, sizeof note, "; this platform's timer tick is %.1f ms", TickMilliseconds());
    return note;
}

double NowMilliseconds()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void TryUntilOnTime(const char *what, const std::function<void(bool last, double &overran)> &attempt)
{
    const int TRIES = 5;
    for (int tried = 1; tried <= TRIES; ++tried) {
        double overran = 0;
        attempt(tried == TRIES, overran);
        if (overran <= 0 || ::testing::Test::HasFailure())
            return;
        std::printf("%s ran %.0f ms over; again\n", what, overran);
    }
}

bool AskUntil(DWORD timeoutMilliseconds, const std::function<bool()> &ask)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const bool last = GetTickCount() - start >= timeoutMilliseconds;
        if (ask())
            return true;
        if (last)
            return false;
        Sleep(1);
    }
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
