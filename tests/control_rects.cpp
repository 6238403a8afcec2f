// Prints where the controls of huecode's visible dialog are on the screen, one line each:
// identifier, left, top, right, bottom. For tests that drive the dialog with real mouse clicks.
// Arguments: the controls' identifiers.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

namespace {

struct Shown {
    HWND dialog;
    // A dialog with another caption.
    HWND other;
};

// Wine's own programs show windows on the desktop too, but no dialogs.
BOOL CALLBACK FindShown(HWND window, LPARAM lParam)
{
    Shown *shown = reinterpret_cast<Shown *>(lParam);
    char className[16] = "", caption[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (!IsWindowVisible(window) || lstrcmpA(className, "#32770") != 0)
        return TRUE;
    GetWindowTextA(window, caption, sizeof caption);
    if (lstrcmpA(caption, "Color") == 0)
        shown->dialog = window;
    else
        shown->other = window;
    return shown->dialog ? FALSE : TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    // Where the system scales a program that does not declare itself aware of the DPI (Windows
    // 8.1 and later, Wine 10), it would give this one scaled coordinates, not the screen's pixels
    // that the clicks need.
    SetProcessDPIAware();
    Shown shown = {};
    for (int tries = 0; !shown.dialog && !shown.other && tries < 100; ++tries) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&shown));
        if (!shown.dialog && !shown.other)
            Sleep(100);
    }
    if (!shown.dialog) {
        char caption[64] = "";
        if (shown.other)
            GetWindowTextA(shown.other, caption, sizeof caption);
        std::fprintf(stderr, shown.other ? "control_rects: a dialog \"%s\" is shown, not the Color dialog\n"
                                         : "control_rects: no visible Color dialog%s\n", caption);
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const int id = std::atoi(argv[i]);
        RECT rect = {};
        if (!GetWindowRect(GetDlgItem(shown.dialog, id), &rect)) {
            std::fprintf(stderr, "control_rects: no control %d\n", id);
            return 1;
        }
        std::printf("%d %ld %ld %ld %ld\n", id, rect.left, rect.top, rect.right, rect.bottom);
    }
    return 0;
}
