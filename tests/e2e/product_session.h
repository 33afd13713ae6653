// One run of vtnetcfg.exe, driven from this process as a user drives it:
// texts are read and set by sent messages (the system marshals them between
// processes), presses and keys are posted, as input arrives.
#ifndef VTNETCFG_TESTS_E2E_PRODUCT_SESSION_H
#define VTNETCFG_TESTS_E2E_PRODUCT_SESSION_H

#include <windows.h>

#include <string>
#include <vector>

#include "tests/win32/windows_path.h"

// The built utility as a Windows path.
std::string ProductExePath();

// The text of one string table entry of the utility.
std::string ProductString(int nStringId);

// The visible dialog windows of a process, those owned by hOwner and titled
// pszTitle when these are given.
std::vector<HWND> WindowsOf(DWORD dwProcessId, HWND hOwner, const char* pszTitle);

class ProductSession {
public:
    // Starts strExe with exactly strCommandLine and waits for its dialog.
    ProductSession(const std::string& strExe, const std::string& strCommandLine);
    ~ProductSession();
    ProductSession(const ProductSession&) = delete;
    ProductSession& operator=(const ProductSession&) = delete;

    HWND Dialog() const { return m_hDlg; }
    HWND Control(int nId) const;
    std::string FieldText(int nId) const;
    // The adapter field, then the five parameter fields in their save order.
    std::vector<std::string> FieldTexts() const;
    void SetFieldText(int nId, const std::string& strText) const;

    void Click(int nId) const;
    void Post(UINT wMsg, WPARAM wParam, LPARAM lParam) const;
    // Key down and up, posted to the control that has the focus.
    void PostKey(UINT uVirtualKey) const;
    void PostChar(int nId, char ch) const;

    // Control identifier of the focus window, 0 when the focus is elsewhere.
    int FocusId() const;
    // The message box owned by the dialog, once it is up; null otherwise.
    HWND Report() const;
    // Every message box owned by the dialog.
    std::vector<HWND> Reports() const;
    // Invalidates the whole dialog and has it painted before returning.
    void Repaint() const;

    // Returns once everything posted to the program so far has been handled
    // (or the program has ended).
    void Fence() const;
    // Waits until a report is up, or the focus is on OK and the fields have
    // stopped changing: the end of a load request chain.
    void AwaitSettled() const;
    // Waits until a report is up or the focus is on OK: the end of a load
    // that began while the focus was elsewhere.
    void AwaitFocusOnOk() const;
    // Waits for a report and returns its box; throws when none comes.
    HWND AwaitReport() const;
    void DismissReport(HWND hBox) const;

    bool Running() const;
    // Waits for the end of the process; throws when it does not end.
    DWORD AwaitExit() const;

    static std::string WindowText(HWND hWnd);
    // The message of a report box.
    static std::string ReportText(HWND hBox);

private:
    std::string Observed() const;

    PROCESS_INFORMATION m_pi{};
    HWND m_hDlg = nullptr;
    mutable LPARAM m_lFence = 0;
};

#endif
