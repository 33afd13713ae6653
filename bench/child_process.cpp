#include "bench/child_process.h"

#include <psapi.h>

#include "bench/bench_clock.h"
#include "resources/resource.h"

namespace {

// Under heavy load Wine now and then fails a start with this code.
constexpr DWORD WINE_START_FAILURE = ERROR_INTERNAL_ERROR;

struct DialogSearch {
    DWORD dwProcessId;
    HWND hFound;
};

BOOL CALLBACK MatchDialog(HWND hWnd, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<DialogSearch*>(lParam);
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hWnd, &dwProcessId);
    char acClass[16] = "";
    GetClassNameA(hWnd, acClass, sizeof acClass);
    if (dwProcessId == pSearch->dwProcessId && lstrcmpA(acClass, "#32770") == 0) {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

Child::Child(std::string strCommandLine, HANDLE hStdHandles, DWORD dwCreationFlags, HANDLE hStdInput)
    : m_strCommandLine(strCommandLine)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (hStdHandles != nullptr) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = si.hStdOutput = si.hStdError = hStdHandles;
        if (hStdInput != nullptr)
            si.hStdInput = hStdInput;
    }
    m_dStartMs = NowMs();
    if (CreateProcessA(nullptr, strCommandLine.data(), nullptr, nullptr, hStdHandles != nullptr, dwCreationFlags,
                       nullptr, nullptr, &si, &m_pi))
        return;
    if (GetLastError() == WINE_START_FAILURE)
        throw WineFailure{"Wine could not start " + strCommandLine};
    Fail(("cannot start " + strCommandLine).c_str());
}

Child::~Child()
{
    if (WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(m_pi.hProcess, 1);
    CloseHandle(m_pi.hThread);
    CloseHandle(m_pi.hProcess);
}

DWORD Child::Wait() const
{
    if (WaitForSingleObject(m_pi.hProcess, WAIT_LIMIT_MS) != WAIT_OBJECT_0)
        throw WineFailure{"this program did not end: " + m_strCommandLine};
    DWORD dwExitCode = 0;
    GetExitCodeProcess(m_pi.hProcess, &dwExitCode);
    return dwExitCode;
}

HWND Child::FindDialog() const
{
    DialogSearch search = {m_pi.dwProcessId, nullptr};
    WaitUntil(
        [&] {
            EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
            return search.hFound != nullptr;
        },
        "the dialog did not appear");
    return search.hFound;
}

HWND Child::WaitLoaded() const
{
    const HWND hDlg = FindDialog();
    WaitUntil(
        [&] {
            DWORD_PTR lLength = 0;
            return SendMessageTimeoutA(GetDlgItem(hDlg, IDC_ADAPTER_NODE_NAME), WM_GETTEXTLENGTH, 0, 0,
                                       SMTO_NORMAL, WAIT_LIMIT_MS, &lLength) != 0 &&
                   lLength > 0;
        },
        "the fields were not loaded");
    return hDlg;
}

double Child::PeakWorkingSetKiB() const
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(m_pi.hProcess, &counters, sizeof counters) || counters.PeakWorkingSetSize == 0)
        Fail("no memory counters");
    return static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
}
