#ifndef VTNETCFG_UI_WIN32_DIALOG_H
#define VTNETCFG_UI_WIN32_DIALOG_H

#include <windows.h>

#include "controller/dialog_ops.h"
#include "record/win32_event_log.h"

// The controller's view of the one dialog window, for the span of one message.
class Win32Dialog final : public DialogOps {
public:
    Win32Dialog(HWND hDlg, HINSTANCE hInst) : m_hDlg(hDlg), m_hInst(hInst) {}

    void SetFieldText(int nFieldId, const char* pszText) override;
    uint32_t GetFieldText(int nFieldId, TextBuffer& acBuffer) override;
    void PostLoadRequest() override;
    void FocusOk() override;
    void ReportFormatted(int nStringId, uint32_t lReturnCode, int nLine) override;
    void ReportPlain(int nStringId) override;
    void RecordEvent(const EventRecord& record) override { ReportWin32Event(record); }
    void Destroy() override;
    void End(int nResult) override;

private:
    HWND m_hDlg;
    HINSTANCE m_hInst;
};

#endif
