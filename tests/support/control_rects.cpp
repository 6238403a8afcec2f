// Prints where the controls of huecode's visible dialog are on the screen, one line each:
// identifier, left, top, right, bottom. For tests that drive the dialog with real mouse clicks.
// Arguments: the controls' identifiers.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "running_dialog.h"
#include "test_facts.h"

int main(int argc, char **argv)
{
    // Where the system scales a program that does not declare itself aware of the DPI (Windows
    // 8.1 and later, Wine 10), it would give this one scaled coordinates, not the screen's pixels
    // that the clicks need.
    SetProcessDPIAware();
    ShownWindows shown = {NULL, NULL};
    for (int tries = 0; !shown.dialog && !shown.other && tries < 100; ++tries) {
        shown = FindShownDialog(0);
        if (!shown.dialog && !shown.other)
            Sleep(100);
    }
    if (!shown.dialog) {
        char caption[64] = "";
        if (shown.other)
            GetWindowTextA(shown.other, caption, sizeof caption);
        if (shown.other)
            std::fprintf(stderr, "control_rects: a dialog \"%s\" is shown, not the %s dialog\n", caption, DIALOG_CAPTION);
        else
            std::fprintf(stderr, "control_rects: no visible %s dialog\n", DIALOG_CAPTION);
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
