// Which Wine desktop a test runs on. Under CTest each test that shows windows runs on a desktop of
// its own (own_desktop.sh and on_desktop.exe), named in HUECODE_DESKTOP.
#ifndef OWN_DESKTOP_H
#define OWN_DESKTOP_H

#include <gtest/gtest.h>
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
    const char *name = std::getenv("HUECODE_DESKTOP");
    return name ? name : "";
}

// This thread is on the desktop asked for, which is not the default one.
inline void ExpectThisThreadOnAskedDesktop()
{
    ASSERT_NE(AskedDesktop(), "Default");
    EXPECT_EQ(ThisThreadsDesktop(), AskedDesktop());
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
