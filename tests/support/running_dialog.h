// A colour dialog program started as a separate process under Wine, driven with window messages.
#ifndef RUNNING_DIALOG_H
#define RUNNING_DIALOG_H

#include <windows.h>
#include <psapi.h>
#include <string>
#include "desktop.h"
#include "timing.h"

class RunningDialog {
public:
    explicit RunningDialog(const std::string &arguments = "", const char *exe = HUECODE_TESTED_EXE);
    ~RunningDialog();
    RunningDialog(const RunningDialog &) = delete;
    RunningDialog &operator=(const RunningDialog &) = delete;

    // The visible dialog of the process, or NULL if none showed up in time.
    HWND Dialog() const { return dialog; }
    // Without a dialog, why not: what was shown in its place, or how the process ended.
    const std::string &WhyNoDialog() const { return whyNoDialog; }
    HWND Box(int id) const { return GetDlgItem(dialog, id); }
    // Milliseconds from just before the process was created to its dialog being visible.
    double StartMilliseconds() const { return startMilliseconds; }
    std::string Text(int id) const;
    void SetText(int id, const char *text) const;
    // As a person enters text: the box's text selected, then replaced key by key, or pasted over.
    // Both go through the box's own limits, which SetText bypasses.
    void TypeText(int id, const char *text) const;
    void PasteText(int id, const char *text) const;
    // The window of the dialog's thread that has the keyboard focus.
    HWND Focus() const;
    // Waits until the code box shows the given text.
    bool WaitForCode(const std::string &code, DWORD timeoutMilliseconds) const;
    // Waits until no refresh is left to come: the code box, emptied, stays empty for a quiet while,
    // which a refresh armed by a change that came late, on a loaded machine, may take long to end.
    void WaitUntilQuiet() const;
    // Waits until the code box, emptied by the caller, shows a code again; that code, or "". A bare
    // timer given is polled in the same loop.
    std::string WaitForAnyCode(DWORD timeoutMilliseconds, BareTimer *beside = nullptr) const;
    // The round trip of a message that the dialog does nothing with, in milliseconds: what a message
    // to it costs here, beyond what the dialog does with it.
    double RoundTripMilliseconds() const;
    // Waits for the process to end; its exit status, or STILL_ACTIVE on time-out.
    DWORD WaitForExit(DWORD timeoutMilliseconds) const;
    void PostKey(WPARAM key) const;
    // Waits until the dialog's thread has taken every message posted to it so far: a marker posted
    // after them (a selection of one character of the code box) has come through. False when it
    // has not within the time, as when the dialog has ended.
    bool HandledWhatWasPosted(DWORD timeoutMilliseconds) const;
    // Wine fills PagefileUsage, the private commit charge, but leaves PrivateUsage at 0.
    PROCESS_MEMORY_COUNTERS Memory() const;

private:
    PROCESS_INFORMATION process = {};
    HWND dialog = NULL;
    std::string whyNoDialog;
    double startMilliseconds = 0;
};

struct ShownWindows {
    // The shown "Color" dialog.
    HWND dialog;
    // Another window shown where the dialog was looked for.
    HWND other;
};

// The "Color" dialog that the process shows, and any other top-level window that it shows; with
// process 0, that of any process, and only another dialog as the other window, since Wine's own
// programs show windows too.
ShownWindows FindShownDialog(DWORD processId);

// The colour dialog as huecode.exe runs it, with the exe's own template, but in this process and
// with the given hook, which gets `data` as the record's lCustData. ChooseColorA's result, -1 if
// the exe could not be loaded, or -2 if this process may not show windows (WhyNoWindowsHere).
int RunDialogHere(LPCCHOOKPROC hook, LPARAM data);


#endif
