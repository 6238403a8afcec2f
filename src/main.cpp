// Entry function: runs the colour dialog with the compact template and the readout hook.
#include <windows.h>
#include "huecode.h"

// Lent to the dialog for the length of the ChooseColorA call; nothing loads or saves them.
static COLORREF customColors[16];
static CHOOSECOLORA chooseColorRecord;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    chooseColorRecord.lStructSize = sizeof chooseColorRecord;
    chooseColorRecord.hwndOwner = NULL;
    // The header types this field as HWND, but with CC_ENABLETEMPLATE it names the module.
    chooseColorRecord.hInstance = reinterpret_cast<HWND>(instance);
    chooseColorRecord.rgbResult = INITIAL_COLOR;
    chooseColorRecord.lpCustColors = customColors;
    chooseColorRecord.Flags = CHOOSECOLOR_FLAGS;
    chooseColorRecord.lCustData = 0;
    chooseColorRecord.lpfnHook = ColorHookProc;
    chooseColorRecord.lpTemplateName = TEMPLATE_NAME;
    // The hook refuses the OK that Enter sends, so a user can only cancel and this is 0. Another
    // program may still send OK with another notification code, which the dialog takes: then 1.
    return ChooseColorA(&chooseColorRecord);
}
