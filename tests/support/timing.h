// Clocks for the tests and the benchmark, and the platform's own timer as a yardstick.
#ifndef TIMING_H
#define TIMING_H

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

// A millisecond clock finer than GetTickCount.
double NowMilliseconds();

// The middle value, or the mean of the two middle ones; the tests and the benchmark judge timings
// by medians, which one late sample on a loaded machine does not move.
double Median(std::vector<double> values);

// The platform's timer tick, measured once in the process: the larger of the median length of
// Sleep(1), which sleeps to a tick, and the median lateness of a bare 10 ms timer beyond its delay.
// Wine's tick is 1 ms; Windows' is 15.625 ms by default. A median above that default is load, not
// a tick, and counts as the default. The first call measures, for some tens of milliseconds, and
// pumps this thread's messages: a test makes it before it times anything.
double TickMilliseconds();

// The bounds of the refresh's timing: each a margin that holds under Wine's 1 ms tick, widened by
// one tick of this platform, so that it holds on Windows' default tick too. Load only ever makes
// what a test observes later, never earlier, so the earliest bound is against the clock.
double EarliestRefreshMilliseconds();   // EXPECTED_DELAY_MS - EARLY_TIMER_MARGIN_MS - tick
double RefreshLateMarginMilliseconds(); // REFRESH_LATE_MARGIN_MS + tick
// For a failure message: "; this platform's timer tick is 15.6 ms".
std::string TickNote();

// Makes the tries of a test whose own driving can run late on a loaded machine, up to five:
// attempt(last, overran) makes one and sets overran to how long its own driving ran over (left 0
// when on time). A try that ran over, not the last, is said and made again; the last stands.
void TryUntilOnTime(const char *what, const std::function<void(bool last, double &overran)> &attempt);

// Asks until ask holds or the time is up, and once more once it is up, however long this thread was
// held before that: a loaded machine can hold it for longer than the whole wait, and what came
// meanwhile still counts. Whether ask held.
bool AskUntil(DWORD timeoutMilliseconds, const std::function<bool()> &ask);

// From setting a bare timer of the given delay on a window of this thread to its message being
// taken, in milliseconds: what a timer costs here beyond its delay, with no work of the program's.
double BareTimerMilliseconds(DWORD delay);

// A bare timer of the given delay on a window of this thread, set when it is made: the platform's
// own lateness, taken in the same loop as a wait for something else (Poll), so that a loaded moment
// of the machine falls on both.
class BareTimer {
public:
    explicit BareTimer(DWORD delay);
    ~BareTimer();
    BareTimer(const BareTimer &) = delete;
    BareTimer &operator=(const BareTimer &) = delete;

    // Takes the timer's message if it has come: from setting the timer to taking it, in
    // milliseconds, or 0 until then.
    double Poll();

private:
    HWND window;
    double set;
    double taken = 0;
};

#endif
