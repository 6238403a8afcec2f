// What the tests know of huecode, written out here rather than taken from the program's own
// constants, so that a wrong constant in the program cannot make its tests agree with it.
#ifndef TEST_FACTS_H
#define TEST_FACTS_H

#include <windows.h>
#include <colordlg.h>
#include <cstdio>
#include <string>

// The caption of the dialog, the template's.
const char DIALOG_CAPTION[] = "Color";

// The colour the dialog opens with, and its code.
const int INITIAL_RED = 64, INITIAL_GREEN = 192, INITIAL_BLUE = 192;
const char INITIAL_CODE[] = "#40c0c0";

// The dialog's decimal boxes, which the readout reads.
const int DECIMAL_BOXES[] = {COLOR_RED, COLOR_GREEN, COLOR_BLUE};
// The boxes that lose their edit margins when the dialog opens: the six number boxes and the code.
const int UNPADDED_BOXES[] = {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE,
                              746 /* the code box */};

// The code of three components: a number sign and two lowercase hexadecimal digits each.
inline std::string CodeOf(unsigned red, unsigned green, unsigned blue)
{
    char code[32];
    std::snprintf(code, sizeof code, "#%02x%02x%02x", red, green, blue);
    return code;
}

// From the first change of a burst to its refresh.
const DWORD EXPECTED_DELAY_MS = 200;
// Wine's timers may fire a few milliseconds early. The tests widen this and the late margin below
// by the platform's tick, measured as they run (timing.h).
const DWORD EARLY_TIMER_MARGIN_MS = 20;
// Where the benchmark starts to look for the refresh.
const DWORD EARLIEST_REFRESH_MS = EXPECTED_DELAY_MS - EARLY_TIMER_MARGIN_MS;
// How much later than a bare timer of the same delay, set in the same moment and taken in the same
// loop, the refresh may come: in-process and through another process alike, the fastest of a few
// tries or the median of many, so that a 250 ms delay in place of 200 shows and load does not.
const double REFRESH_LATE_MARGIN_MS = 30;
// What the hook itself may add to the handling of one change, beyond the same change without it.
const double HOOK_CHANGE_COST_MS = 5;
// Long enough for a second refresh, if one were armed, to show.
const DWORD QUIET_MS = 3 * EXPECTED_DELAY_MS;

// Generous, for a loaded machine: Wine starts slowly, and a late refresh is still a refresh.
const DWORD REFRESH_TIMEOUT_MS = 5000;
const DWORD START_TIMEOUT_MS = 30000;
const DWORD EXIT_TIMEOUT_MS = 10000;

#endif
