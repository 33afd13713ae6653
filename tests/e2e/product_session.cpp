#include "tests/e2e/product_session.h"

#include <stdexcept>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/process_start.h"

#ifndef VTNETCFG_EXE
#error "VTNETCFG_EXE must name the built vtnetcfg.exe"
#endif

namespace {

constexpr const char* DIALOG_TITLE = "Vantrel IP Configuration Utility";
constexpr const char* DIALOG_CLASS = "#32770";
// Only to catch hangs: nothing here waits this long when the program works.
constexpr DWORD HANG_TIMEOUT_MS = 20000;
constexpr DWORD POLL_MS = 20;
constexpr DWORD QUIET_MS = 300;
constexpr UINT_PTR TEXT_SIZE = 128;
// The message box's text is the static control without an identifier.
constexpr int REPORT_TEXT_ID = 0xFFFF;

// The adapter field, then the five parameter fields in their save order.
constexpr int DIALOG_FIELDS[] = {IDC_ADAPTER_NUMBER, IDC_MTU_SIZE,         IDC_BUFFER_COUNT,
                                 IDC_BUFFER_SIZE,    IDC_HEADER_SPLIT_SIZE, IDC_ADAPTER_NODE_NAME};

struct WindowQuery {
    DWORD dwProcessId;
    HWND hOwner;
    const char* pszTitle;
    std::vector<HWND> found;
};

BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
{
    auto& query = *reinterpret_cast<WindowQuery*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    char acClass[16] = "";
    GetClassNameA(hWnd, acClass, sizeof acClass);
    if (dwProcessId != query.dwProcessId || lstrcmpA(acClass, DIALOG_CLASS) != 0 ||
        !IsWindowVisible(hWnd))
        return TRUE;
    if (query.hOwner != nullptr && GetWindow(hWnd, GW_OWNER) != query.hOwner)
        return TRUE;
    if (query.pszTitle != nullptr && ProductSession::WindowText(hWnd) != query.pszTitle)
        return TRUE;
    query.found.push_back(hWnd);
    return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOf(DWORD dwProcessId, HWND hOwner, const char* pszTitle)
{
    WindowQuery query{dwProcessId, hOwner, pszTitle, {}};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

namespace {

HWND FindWindowOf(DWORD dwProcessId, HWND hOwner, const char* pszTitle)
{
    const std::vector<HWND> found = WindowsOf(dwProcessId, hOwner, pszTitle);
    return found.empty() ? nullptr : found.front();
}

template <typename Condition>
bool PollUntil(Condition condition)
{
    const ULONGLONG ullEnd = GetTickCount64() + HANG_TIMEOUT_MS;
    while (!condition()) {
        if (GetTickCount64() > ullEnd)
            return false;
        Sleep(POLL_MS);
    }
    return true;
}

}  // namespace

std::string ProductExePath()
{
    return WindowsPath(VTNETCFG_EXE);
}

std::string ProductString(int nStringId)
{
    static const HMODULE hProduct =
        LoadLibraryExA(ProductExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char acText[TEXT_SIZE] = "";
    if (hProduct == nullptr || LoadStringA(hProduct, nStringId, acText, sizeof acText) == 0)
        throw std::runtime_error("no string " + std::to_string(nStringId) + " in the program");
    return acText;
}

ProductSession::ProductSession(const std::string& strExe, const std::string& strCommandLine)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    StartProcess(strExe, strCommandLine, si, false, 0, m_pi);
    const bool bFound = PollUntil([&] {
        m_hDlg = FindWindowOf(m_pi.dwProcessId, nullptr, DIALOG_TITLE);
        return m_hDlg != nullptr || !Running();
    });
    if (!bFound)
        throw std::runtime_error("the dialog did not appear");
    if (m_hDlg == nullptr) {
        DWORD dwExitCode = 0;
        GetExitCodeProcess(m_pi.hProcess, &dwExitCode);
        throw std::runtime_error("the program ended with " + std::to_string(dwExitCode) +
                                 " before its dialog appeared");
    }
}

ProductSession::~ProductSession()
{
    if (Running()) {
        TerminateProcess(m_pi.hProcess, 99);
        WaitForSingleObject(m_pi.hProcess, HANG_TIMEOUT_MS);
    }
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

std::string ProductSession::WindowText(HWND hWnd)
{
    char acText[TEXT_SIZE] = "";
    DWORD_PTR dwLength = 0;
    if (!SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof acText, reinterpret_cast<LPARAM>(acText),
                             SMTO_ABORTIFHUNG, HANG_TIMEOUT_MS, &dwLength))
        throw std::runtime_error("a window does not answer WM_GETTEXT");
    return std::string(acText, dwLength);
}

std::string ProductSession::ReportText(HWND hBox)
{
    return WindowText(GetDlgItem(hBox, REPORT_TEXT_ID));
}

HWND ProductSession::Control(int nId) const
{
    return GetDlgItem(m_hDlg, nId);
}

std::string ProductSession::FieldText(int nId) const
{
    return WindowText(Control(nId));
}

void ProductSession::SetFieldText(int nId, const std::string& strText) const
{
    DWORD_PTR dwResult = 0;
    if (!SendMessageTimeoutA(Control(nId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.c_str()),
                             SMTO_ABORTIFHUNG, HANG_TIMEOUT_MS, &dwResult))
        throw std::runtime_error("a field does not answer WM_SETTEXT");
}

void ProductSession::Click(int nId) const
{
    // Posted: a sent click whose handler destroys the dialog never returns.
    PostMessageA(Control(nId), BM_CLICK, 0, 0);
    Fence();
}

void ProductSession::Post(UINT wMsg, WPARAM wParam, LPARAM lParam) const
{
    PostMessageA(m_hDlg, wMsg, wParam, lParam);
    Fence();
}

void ProductSession::PostKey(UINT uVirtualKey) const
{
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    GetGUIThreadInfo(m_pi.dwThreadId, &gti);
    const HWND hTarget = gti.hwndFocus != nullptr ? gti.hwndFocus : m_hDlg;
    const UINT uScan = MapVirtualKeyA(uVirtualKey, MAPVK_VK_TO_VSC);
    PostMessageA(hTarget, WM_KEYDOWN, uVirtualKey, 1 | (uScan << 16));
    PostMessageA(hTarget, WM_KEYUP, uVirtualKey, 1 | (uScan << 16) | 0xC0000000u);
    Fence();
}

void ProductSession::PostChar(int nId, char ch) const
{
    PostMessageA(Control(nId), WM_CHAR, static_cast<unsigned char>(ch), 1);
    Fence();
}

int ProductSession::FocusId() const
{
    GUITHREADINFO gti{};
    gti.cbSize = sizeof gti;
    if (!GetGUIThreadInfo(m_pi.dwThreadId, &gti) || gti.hwndFocus == nullptr ||
        GetParent(gti.hwndFocus) != m_hDlg)
        return 0;
    return GetDlgCtrlID(gti.hwndFocus);
}

HWND ProductSession::Report() const
{
    return FindWindowOf(m_pi.dwProcessId, m_hDlg, nullptr);
}

std::vector<HWND> ProductSession::Reports() const
{
    return WindowsOf(m_pi.dwProcessId, m_hDlg, nullptr);
}

void ProductSession::Repaint() const
{
    // Erased first, so what shows afterwards is what the paint drew.
    InvalidateRect(m_hDlg, nullptr, TRUE);
    UpdateWindow(m_hDlg);
}

void ProductSession::Fence() const
{
    // The adapter field is read-only, so its typing limit is free to carry a
    // marker: once it reads back, every message posted before it is handled.
    const HWND hMarker = Control(IDC_ADAPTER_NUMBER);
    const LPARAM lMarker = 1000 + (++m_lFence % 1000);
    PostMessageA(hMarker, EM_LIMITTEXT, lMarker, 0);
    const bool bDone = PollUntil([&] {
        if (!Running())
            return true;
        DWORD_PTR dwLimit = 0;
        return SendMessageTimeoutA(hMarker, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG,
                                   HANG_TIMEOUT_MS, &dwLimit) &&
               static_cast<LPARAM>(dwLimit) == lMarker;
    });
    if (!bDone)
        throw std::runtime_error("the program stopped handling its messages");
}

std::vector<std::string> ProductSession::FieldTexts() const
{
    std::vector<std::string> texts;
    for (int nId : DIALOG_FIELDS)
        texts.push_back(FieldText(nId));
    return texts;
}

std::string ProductSession::Observed() const
{
    std::string strState = std::to_string(FocusId());
    for (const std::string& strText : FieldTexts())
        strState += '|' + strText;
    return strState;
}

void ProductSession::AwaitSettled() const
{
    std::string strLast = Observed();
    ULONGLONG ullSince = GetTickCount64();
    const bool bSettled = PollUntil([&] {
        if (Report() != nullptr || !Running())
            return true;
        const std::string strNow = Observed();
        if (strNow != strLast) {
            strLast = strNow;
            ullSince = GetTickCount64();
        }
        return FocusId() == IDC_OK && GetTickCount64() - ullSince >= QUIET_MS;
    });
    if (!bSettled)
        throw std::runtime_error("the load did not settle: " + strLast);
}

void ProductSession::AwaitFocusOnOk() const
{
    if (!PollUntil([&] { return Report() != nullptr || !Running() || FocusId() == IDC_OK; }))
        throw std::runtime_error("the focus did not come back to OK");
}

HWND ProductSession::AwaitReport() const
{
    HWND hBox = nullptr;
    // The box is up once its text is: it is filled while the box is created.
    PollUntil([&] {
        hBox = Report();
        const HWND hText = hBox != nullptr ? GetDlgItem(hBox, REPORT_TEXT_ID) : nullptr;
        return (hText != nullptr && !WindowText(hText).empty()) || !Running();
    });
    if (hBox == nullptr)
        throw std::runtime_error("no report came");
    return hBox;
}

void ProductSession::DismissReport(HWND hBox) const
{
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    if (!PollUntil([&] { return !IsWindow(hBox); }))
        throw std::runtime_error("the report did not go");
    Fence();
}

bool ProductSession::Running() const
{
    return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT;
}

DWORD ProductSession::AwaitExit() const
{
    if (WaitForSingleObject(m_pi.hProcess, HANG_TIMEOUT_MS) != WAIT_OBJECT_0) {
        const HWND hBox = Report();
        throw std::runtime_error(
            "the program did not end" +
            (hBox != nullptr ? ", a report is up: " + ReportText(hBox)
                             : std::string()));
    }
    DWORD dwExitCode = 0;
    GetExitCodeProcess(m_pi.hProcess, &dwExitCode);
    return dwExitCode;
}
