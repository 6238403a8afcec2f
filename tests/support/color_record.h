// The colour dialog's record as huecode's WinMain fills it, for the dialogs that the tests and the
// benchmark run themselves: the same colour, flags and template, so that a dialog run with another
// hook, or with none as the benchmark's yardstick, differs from huecode's by the hook alone.
#ifndef COLOR_RECORD_H
#define COLOR_RECORD_H

#include <windows.h>
#include "huecode.h"

// Field by field, with no initialiser that the compiler could make a call to memset of: the bare
// dialog links no C runtime.
inline void FillColorRecord(CHOOSECOLORA &record, HMODULE templateModule, LPCCHOOKPROC hook, LPARAM data)
{
    // Lent to the dialog, as huecode's own are; nothing reads them back.
    static COLORREF customColors[16];
    record.lStructSize = sizeof record;
    record.hwndOwner = NULL;
    // The header types this field as HWND, but with CC_ENABLETEMPLATE it names the module.
    record.hInstance = reinterpret_cast<HWND>(templateModule);
    record.rgbResult = INITIAL_COLOR;
    record.lpCustColors = customColors;
    record.Flags = hook ? CHOOSECOLOR_FLAGS : CHOOSECOLOR_FLAGS & ~static_cast<DWORD>(CC_ENABLEHOOK);
    record.lCustData = data;
    record.lpfnHook = hook;
    record.lpTemplateName = TEMPLATE_NAME;
}

#endif
