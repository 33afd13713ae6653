// What the screen shows where the dialog paints its logo, against the
// colours of the logo bitmap the program is built with.
#ifndef VTNETCFG_TESTS_E2E_LOGO_PIXELS_H
#define VTNETCFG_TESTS_E2E_LOGO_PIXELS_H

#include <windows.h>

// Number of the logo's 125 x 77 pixels that the screen shows otherwise.
int LogoPixelsDiffering(HWND hDlg);

#endif
