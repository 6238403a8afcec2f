// Which Wine desktop a test runs on. Under CTest each test that shows windows runs on a desktop of
// its own (on_own_desktop.sh and run_on_desktop.exe), named in HUECODE_DESKTOP_NAME.
#ifndef DESKTOP_H
#define DESKTOP_H

#include <windows.h>
#include <cstdlib>
#include <string>

inline std::string DesktopName(HDESK desktop)
{
    char name[64] = "";
    GetUserObjectInformationA(desktop, UOI_NAME, name, sizeof name, NULL);
    return name;
}

inline std::string ThisThreadsDesktop()
{
    return DesktopName(GetThreadDesktop(GetCurrentThreadId()));
}

// The desktop asked for, or "" when the test was not started on one of its own.
inline std::string AskedDesktop()
{
    const char *name = std::getenv("HUECODE_DESKTOP_NAME");
    return name ? name : "";
}

// For a program that runs alone on its display, as the benchmark does: no desktop of its own.
inline bool &SharedDesktopAllowed()
{
    static bool allowed = false;
    return allowed;
}

inline void AllowSharedDesktop()
{
    SharedDesktopAllowed() = true;
}

// May this thread show windows? Why not, or "" when it may. Under Wine the tests that show windows
// run side by side, so each must be on a desktop of its own: one on the shared desktop would take
// the foreground and the focus from the others. On Windows they take turns on the one desktop.
inline std::string WhyNoWindowsHere()
{
    if (SharedDesktopAllowed())
        return "";
#ifdef HUECODE_CHECK_OWN_DESKTOP
    const std::string asked = AskedDesktop();
    if (asked.empty())
        return "not started on a desktop of its own (HUECODE_DESKTOP_NAME unset): its test program lacks "
               "OWN_DESKTOP, or the launcher did not pass the name on";
    if (asked == "Default")
        return "HUECODE_DESKTOP_NAME names the shared desktop \"Default\"";
    const std::string actual = ThisThreadsDesktop();
    if (actual != asked)
        return "on the desktop \"" + actual + "\", not on the \"" + asked + "\" asked for";
#endif
    return "";
}

struct DesktopSearch {
    HWND window;
    bool found;
};

inline BOOL CALLBACK FindWindowOnDesktop(HWND window, LPARAM lParam)
{
    DesktopSearch *search = reinterpret_cast<DesktopSearch *>(lParam);
    search->found = search->found || window == search->window;
    return !search->found;
}

inline bool IsOnDesktop(HWND window, HDESK desktop)
{
    DesktopSearch search = {window, false};
    EnumDesktopWindows(desktop, FindWindowOnDesktop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

#endif
