#include "ui/error_reports.h"

#include "params/text_buffer.h"

namespace {

// An empty caption, not a null one: a null caption would read "Error".
constexpr const char* REPORT_CAPTION = "";

}  // namespace

void ShowFormattedReport(HWND hDlg, HINSTANCE hInst, int nStringId, uint32_t lReturnCode, int nLine)
{
    TextBuffer acBuffer = "";
    LoadStringA(hInst, nStringId, acBuffer, sizeof acBuffer);
    // The longest formatted text in the table is 68 characters.
    TextBuffer acMsgBuf;
    wsprintfA(acMsgBuf, acBuffer, static_cast<int>(lReturnCode), nLine);
    MessageBoxA(hDlg, acMsgBuf, REPORT_CAPTION, MB_OK);
}

void ShowPlainReport(HWND hDlg, HINSTANCE hInst, int nStringId)
{
    TextBuffer acBuffer = "";
    LoadStringA(hInst, nStringId, acBuffer, sizeof acBuffer);
    MessageBoxA(hDlg, acBuffer, REPORT_CAPTION, MB_OK);
}
