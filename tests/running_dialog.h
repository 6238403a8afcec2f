// huecode.exe started as a separate process under Wine, driven with window messages.
#ifndef RUNNING_DIALOG_H
#define RUNNING_DIALOG_H

#include <windows.h>
#include <string>

class RunningDialog {
public:
    explicit RunningDialog(const std::string &arguments = "");
    ~RunningDialog();
    RunningDialog(const RunningDialog &) = delete;
    RunningDialog &operator=(const RunningDialog &) = delete;

    // The visible dialog of the process, or NULL if none showed up in time.
    HWND Dialog() const { return dialog; }
    HWND Box(int id) const { return GetDlgItem(dialog, id); }
    HANDLE Process() const { return process.hProcess; }
    std::string Text(int id) const;
    void SetText(int id, const char *text) const;
    // The window of the dialog's thread that has the keyboard focus.
    HWND Focus() const;
    // Waits until the code box shows the given text.
    bool WaitForCode(const std::string &code, DWORD timeoutMilliseconds) const;
    // Waits for the process to end; its exit status, or STILL_ACTIVE on time-out.
    DWORD WaitForExit(DWORD timeoutMilliseconds) const;
    void PostKey(WPARAM key) const;
    // Private memory committed by the process (Wine fills PagefileUsage, not PrivateUsage).
    SIZE_T CommitCharge() const;

private:
    PROCESS_INFORMATION process = {};
    HWND dialog = NULL;
};

// Checks the state the dialog must open in: starting colour, readout, code focused and selected.
void ExpectInitialState(const RunningDialog &run);

#endif
