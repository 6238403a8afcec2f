// What the tests know of huecode, written out here rather than taken from the program's own
// constants, so that a wrong constant in the program cannot make its tests agree with it.
#ifndef TEST_FACTS_H
#define TEST_FACTS_H

#include <windows.h>

// The colour the dialog opens with, and its code.
const int INITIAL_RED = 64, INITIAL_GREEN = 192, INITIAL_BLUE = 192;
const char INITIAL_CODE[] = "#40c0c0";

// From the first change of a burst to its refresh.
const DWORD EXPECTED_DELAY_MS = 200;
// Wine's timers may fire a few milliseconds early; late is bounded only by the machine.
const DWORD EARLY_TIMER_MARGIN_MS = 20;
const DWORD EARLIEST_REFRESH_MS = EXPECTED_DELAY_MS - EARLY_TIMER_MARGIN_MS;
// Long enough for a second refresh, if one were armed, to show.
const DWORD QUIET_MS = 3 * EXPECTED_DELAY_MS;

// Generous, for a loaded machine: Wine starts slowly, and a late refresh is still a refresh.
const DWORD REFRESH_TIMEOUT_MS = 5000;
const DWORD START_TIMEOUT_MS = 30000;
const DWORD EXIT_TIMEOUT_MS = 10000;

#endif
