// Clocks for the tests and the benchmark, and the platform's own timer as a yardstick.
#ifndef TIMING_H
#define TIMING_H

#include <windows.h>

// A millisecond clock finer than GetTickCount.
double NowMilliseconds();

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
