#include "ui/win32_dialog.h"

#include "resources/resource.h"
#include "ui/error_reports.h"

void Win32Dialog::SetFieldText(int nFieldId, const char* pszText)
{
    SendDlgItemMessageA(m_hDlg, nFieldId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(pszText));
}

uint32_t Win32Dialog::GetFieldText(int nFieldId, TextBuffer& acBuffer)
{
    // A control that cannot answer leaves the buffer alone: start it empty.
    acBuffer[0] = '\0';
    return static_cast<uint32_t>(SendDlgItemMessageA(m_hDlg, nFieldId, WM_GETTEXT, sizeof acBuffer,
                                                     reinterpret_cast<LPARAM>(acBuffer)));
}

void Win32Dialog::PostLoadRequest()
{
    PostMessageA(m_hDlg, WM_APP, 0, 0);
}

void Win32Dialog::FocusOk()
{
    SetFocus(GetDlgItem(m_hDlg, IDC_OK));
}

void Win32Dialog::ReportFormatted(int nStringId, uint32_t lReturnCode, int nLine)
{
    ShowFormattedReport(m_hDlg, m_hInst, nStringId, lReturnCode, nLine);
}

void Win32Dialog::ReportPlain(int nStringId)
{
    ShowPlainReport(m_hDlg, m_hInst, nStringId);
}

void Win32Dialog::Destroy()
{
    DestroyWindow(m_hDlg);
}

void Win32Dialog::End(int nResult)
{
    EndDialog(m_hDlg, nResult);
}
