// Process start-up of the shipped exe, which links no C runtime: WinMain's result is the exit status.
#include <windows.h>

// WinMain ignores its command line, so it is handed an empty one instead of a parsed tail.
static char emptyCommandLine[] = "";

extern "C" void WinMainCRTStartup(void)
{
    ExitProcess(static_cast<UINT>(WinMain(GetModuleHandleA(NULL), NULL, emptyCommandLine, SW_SHOWDEFAULT)));
}
