// The yardstick for the benchmark: huecode's colour dialog, template and all, with no hook.
#include <windows.h>
#include "color_record.h"

static CHOOSECOLORA chooseColorRecord;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/)
{
    FillColorRecord(chooseColorRecord, instance, NULL, 0);
    return ChooseColorA(&chooseColorRecord);
}
