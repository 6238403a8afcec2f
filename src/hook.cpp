// Readout hook: mirrors the dialog's decimal Red, Green and Blue boxes in hexadecimal and as #rrggbb.
#include <windows.h>
#include <colordlg.h>
#include <dlgs.h>
#include "huecode.h"
#include "readout.h"

// Nonzero while a refresh is pending: what SetTimer returned for it.
static UINT_PTR refreshTimer;

// Controls that the template hides but that Wine's colour dialog shows when it opens the
// custom-colour editor, on top of the spectrum. Hiding them again changes nothing on Windows.
static const int hiddenControls[] = {
    IDOK, IDCANCEL, COLOR_ADD, COLOR_SOLID, COLOR_MIX, COLOR_BOX1, COLOR_CUSTOM1, pshHelp,
};

// Boxes whose text must fit whole: the six number boxes and the code box.
static const int unpaddedBoxes[] = {
    COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_HEX_TRIPLET,
};

// Reads one decimal box, writes its hexadecimal box and appends the same component to the triplet.
static void RefreshComponent(HWND dialog, int decimalId, int hexId, char *triplet)
{
    char decimal[DECIMAL_TEXT_SIZE];
    char component[COMPONENT_TEXT_SIZE];

    GetWindowTextA(GetDlgItem(dialog, decimalId), decimal, DECIMAL_TEXT_SIZE);
    AppendComponent(decimal, component, triplet);
    SetWindowTextA(GetDlgItem(dialog, hexId), component);
}

static UINT_PTR RefreshReadout(HWND dialog)
{
    char triplet[TRIPLET_TEXT_SIZE];

    lstrcpyA(triplet, "#");
    RefreshComponent(dialog, COLOR_RED, COLOR_RED_HEX, triplet);
    RefreshComponent(dialog, COLOR_GREEN, COLOR_GREEN_HEX, triplet);
    RefreshComponent(dialog, COLOR_BLUE, COLOR_BLUE_HEX, triplet);

    HWND code = GetDlgItem(dialog, COLOR_HEX_TRIPLET);
    SetWindowTextA(code, triplet);
    SetFocus(code);
    SendMessageA(code, EM_SETSEL, 0, -1);

    // Cleared last: the writes and the focus change above can re-enter the hook with changes
    // from the decimal boxes, and those must not arm a second refresh.
    KillTimer(dialog, refreshTimer);
    refreshTimer = 0;
    return 1;
}

static UINT_PTR ArmRefresh(HWND dialog, int id)
{
    if ((id == COLOR_RED || id == COLOR_GREEN || id == COLOR_BLUE) && refreshTimer == 0)
        refreshTimer = SetTimer(dialog, REFRESH_TIMER_ID, REFRESH_DELAY_MS, NULL);
    return 0;
}

static UINT_PTR OnCommand(HWND dialog, int id, int code)
{
    if (code == EN_CHANGE)
        return ArmRefresh(dialog, id);
    // Enter arrives as OK; refusing it keeps the dialog open until it is cancelled.
    if (code == BN_CLICKED && id == IDOK)
        return 1;
    return 0;
}

static void HideHiddenControls(HWND dialog)
{
    for (const int id : hiddenControls)
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
}

// The boxes are sized for the template's font, MS Sans Serif. Where the system lacks it and draws a
// wider face, as a Wine prefix made by Debian's Wine does, three digits and the edit control's
// default margins no longer fit in a 16-unit box, and a box without ES_AUTOHSCROLL then refuses the
// third digit as it is typed. Without margins they fit; with the template's font this costs a pixel
// or two of padding.
static void RemoveBoxMargins(HWND dialog)
{
    for (const int id : unpaddedBoxes)
        SendMessageA(GetDlgItem(dialog, id), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
}

static UINT_PTR InitDialog(HWND dialog)
{
    HideHiddenControls(dialog);
    RemoveBoxMargins(dialog);
    return 0;
}

UINT_PTR CALLBACK ColorHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_INITDIALOG:
        return InitDialog(dialog);
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
        return RefreshReadout(dialog);
    default:
        return 0;
    }
}
