#ifndef VTNETCFG_UI_LOGO_PAINT_H
#define VTNETCFG_UI_LOGO_PAINT_H

#include <windows.h>

// Paints the dialog's invalid area with the logo at its top left. Everything
// it creates is freed before it returns.
void PaintLogo(HWND hDlg);

#endif
