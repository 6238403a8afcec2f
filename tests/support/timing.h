// Clocks for the tests and the benchmark, and the platform's own timer as a yardstick.
#ifndef TIMING_H
#define TIMING_H

#include <windows.h>

// A millisecond clock finer than GetTickCount.
double NowMilliseconds();

// From setting a bare timer of the given delay on a window of this thread to its message being
// taken, in milliseconds: what a timer costs here beyond its delay, with no work of the program's.
double BareTimerMilliseconds(DWORD delay);

// The smallest of a few such timers: load on the machine only ever makes a timer later.
double FastestBareTimerMilliseconds(DWORD delay, int count);

#endif
