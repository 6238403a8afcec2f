// Prints where the controls of huecode's visible dialog are on the screen, one line each:
// identifier, left, top, right, bottom. For tests that drive the dialog with real mouse clicks.
// Arguments: the controls' identifiers.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    HWND dialog = NULL;
    for (int tries = 0; !dialog && tries < 100; ++tries) {
        dialog = FindWindowA("#32770", "Color");
        if (!dialog)
            Sleep(100);
    }
    if (!dialog) {
        std::fprintf(stderr, "control_rects: no visible Color dialog\n");
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const int id = std::atoi(argv[i]);
        RECT rect = {};
        if (!GetWindowRect(GetDlgItem(dialog, id), &rect)) {
            std::fprintf(stderr, "control_rects: no control %d\n", id);
            return 1;
        }
        std::printf("%d %ld %ld %ld %ld\n", id, rect.left, rect.top, rect.right, rect.bottom);
    }
    return 0;
}
