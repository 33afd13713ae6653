#include "ui/error_reports.h"

#include "params/text_buffer.h"

namespace {

// An empty caption, not a null one: a null caption would read "Error".
constexpr const char* REPORT_CAPTION = "";

// "-2147483648"
constexpr std::size_t INT_TEXT_MAX = 11;
// Counts a conversion other than %d past what a format may hold.
constexpr int FORMAT_REFUSED = 3;

}  // namespace

void ShowFormattedReport(HWND hDlg, HINSTANCE hInst, int nStringId, uint32_t lReturnCode, int nLine)
{
    TextBuffer acBuffer = "";
    LoadStringA(hInst, nStringId, acBuffer, sizeof acBuffer);
    // The format fits acBuffer; each of its two %d conversions grows by at
    // most the digits and sign of an int, which acMsgBuf has room for. A
    // format with any other conversion is shown as it stands.
    char acMsgBuf[TEXT_BUFFER_SIZE + 2 * INT_TEXT_MAX];
    int nConversions = 0;
    for (const char* pch = acBuffer; *pch != '\0'; ++pch) {
        if (*pch != '%')
            continue;
        nConversions += pch[1] == 'd' ? 1 : FORMAT_REFUSED;
        if (pch[1] != '\0')
            ++pch;
    }
    if (nConversions <= 2)
        wsprintfA(acMsgBuf, acBuffer, static_cast<int>(lReturnCode), nLine);
    else
        lstrcpynA(acMsgBuf, acBuffer, sizeof acMsgBuf);
    MessageBoxA(hDlg, acMsgBuf, REPORT_CAPTION, MB_OK);
}

void ShowPlainReport(HWND hDlg, HINSTANCE hInst, int nStringId)
{
    TextBuffer acBuffer = "";
    LoadStringA(hInst, nStringId, acBuffer, sizeof acBuffer);
    MessageBoxA(hDlg, acBuffer, REPORT_CAPTION, MB_OK);
}
