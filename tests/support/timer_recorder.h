// Recorders in place of SetTimer and KillTimer for every caller in this program, the hook linked
// into it among them: each call is recorded, then made for real, so that the refresh still comes
// when the real timer fires.
#ifndef TIMER_RECORDER_H
#define TIMER_RECORDER_H

#include <windows.h>
#include <vector>
#include "import_pointer.h"

struct TimerCall {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    // What the caller was given back; for KillTimer, what the call returned.
    UINT_PTR result;
};

extern std::vector<TimerCall> setTimerCalls;
extern std::vector<TimerCall> killTimerCalls;

// When not 0, SetTimer makes the real timer under this identifier and returns it, whatever the
// caller asked for, as the platform may for a window that already has one of the asked identifier.
extern UINT_PTR timerIdentifierGiven;

// Forgets the calls so far and gives back the asked identifiers again.
void ClearTimerCalls();

#endif
