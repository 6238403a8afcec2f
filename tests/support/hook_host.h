// A top-level window that offers its messages to ColorHookProc first, as the colour dialog does,
// with real boxes under the identifiers that the hook reads and writes.
#ifndef HOOK_HOST_H
#define HOOK_HOST_H

#include <windows.h>
#include <functional>
#include <string>

class HookHost {
public:
    // decimalClass: "EDIT" for boxes that report changes as the dialog's do, "STATIC" for boxes
    // that keep any text exactly as set.
    explicit HookHost(const char *decimalClass = "EDIT");
    ~HookHost();
    HookHost(const HookHost &) = delete;
    HookHost &operator=(const HookHost &) = delete;

    HWND Window() const { return window; }
    HWND Box(int id) const { return GetDlgItem(window, id); }
    std::string Text(int id) const;
    void SetText(int id, const char *text) const;
    // What the hook returns for a message, sent straight to it.
    UINT_PTR Call(UINT message, WPARAM wParam) const;
    // Runs the refresh at once, as a timer message would.
    void Refresh() const;

    // Dispatches this thread's messages for the given time, or until done() holds.
    void Pump(DWORD milliseconds) const;
    bool PumpUntil(const std::function<bool()> &done, DWORD timeoutMilliseconds) const;

    // Seen for each WM_COMMAND before the hook gets it, so a test can act as the dialog would.
    std::function<void(int id, int code)> onCommand;
    // While set, the host's messages do not reach the hook: the same host's handling without it.
    bool hookLeftOut = false;
    // Refreshes run so far, counted as the timer messages that the hook took, and when the last
    // one ended, on the clock of NowMilliseconds.
    int refreshes = 0;
    double lastRefreshMilliseconds = 0;

private:
    static LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window;
    HFONT font;
};

#endif
