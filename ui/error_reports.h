#ifndef VTNETCFG_UI_ERROR_REPORTS_H
#define VTNETCFG_UI_ERROR_REPORTS_H

#include <windows.h>

#include <cstdint>

// The two forms in which every failure reaches the user: a message box owned
// by the dialog, with a blank title and one OK button.

// The string, used as a format for the result code and the reporting line.
void ShowFormattedReport(HWND hDlg, HINSTANCE hInst, int nStringId, uint32_t lReturnCode, int nLine);

// The string as it stands in the table.
void ShowPlainReport(HWND hDlg, HINSTANCE hInst, int nStringId);

#endif
