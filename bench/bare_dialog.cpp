// The yardstick for the benchmark: the same colour dialog with no template and no hook.
#include <windows.h>
#include "huecode.h"

static COLORREF customColors[16];
static CHOOSECOLORA chooseColorRecord;

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    chooseColorRecord.lStructSize = sizeof chooseColorRecord;
    chooseColorRecord.rgbResult = INITIAL_COLOR;
    chooseColorRecord.lpCustColors = customColors;
    chooseColorRecord.Flags = CC_RGBINIT | CC_FULLOPEN;
    return ChooseColorA(&chooseColorRecord);
}
