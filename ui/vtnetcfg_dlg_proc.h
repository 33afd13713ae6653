#ifndef VTNETCFG_UI_VTNETCFG_DLG_PROC_H
#define VTNETCFG_UI_VTNETCFG_DLG_PROC_H

#include <windows.h>

// The procedure of the "VtnetcfgDlg" dialog: hands each message to its handler.
INT_PTR CALLBACK VtnetcfgDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam);

#endif
