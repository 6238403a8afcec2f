/* Control identifiers and constants shared by the program and its resource script. */
#ifndef HUECODE_H
#define HUECODE_H

/* The program's own readout boxes. */
#define COLOR_RED_HEX       741
#define COLOR_GREEN_HEX     744
#define COLOR_BLUE_HEX      745
#define COLOR_HEX_TRIPLET   746

#define REFRESH_TIMER_ID    1000
#define REFRESH_DELAY_MS    200

/* COLORREF 0x00BBGGRR: red 64, green 192, blue 192. */
#define INITIAL_COLOR       0x00C0C040

#define TEMPLATE_NAME       "CHOOSECOLOR"

/* The dialog starts at INITIAL_COLOR, opens its editor, is built from TEMPLATE_NAME in the module
   given and offers its messages to the hook. */
#define CHOOSECOLOR_FLAGS   (CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK | CC_ENABLETEMPLATE)

#ifndef RC_INVOKED
#include <windows.h>

UINT_PTR CALLBACK ColorHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
#endif

#endif
