// The change lock on Windows: a mutex in a private namespace whose boundary
// is the Administrators group, so that no process without administrators'
// rights can create it first, hold it, or even open it.
#include "console/windows/win32_console_platform.h"

#include <windows.h>
#include <sddl.h>

namespace {

constexpr wchar_t BOUNDARY_NAME[] = L"Vantrel.VTR41NET";
constexpr wchar_t NAMESPACE_ALIAS[] = L"Vantrel.VTR41NET";
constexpr wchar_t LOCK_NAME[] = L"Vantrel.VTR41NET\\vtnetctl.changes";
// Where the system has no private namespaces (Wine): a named mutex of the
// whole machine, which any process could create first.
constexpr wchar_t GLOBAL_LOCK_NAME[] = L"Global\\Vantrel.VTR41NET.vtnetctl.changes";
// The namespace and the lock: Administrators and the system, nobody else.
constexpr wchar_t LOCK_SDDL[] = L"D:P(A;;GA;;;BA)(A;;GA;;;SY)";
// The namespace lives while a run holds it open: one run may find it there,
// and have it closed by its last holder before it opens it. Then it is
// created again.
constexpr int NAMESPACE_ATTEMPTS = 3;
constexpr DWORD MILLISECONDS_PER_SECOND = 1000;

ChangeLock LastFailure(const char* pszCall)
{
    return {LockState::Failed, pszCall, GetLastError()};
}

}  // namespace

ChangeLock Win32ConsolePlatform::OpenChangeLock(void* pSecurity)
{
    auto* pAttributes = static_cast<SECURITY_ATTRIBUTES*>(pSecurity);
    SetLastError(ERROR_SUCCESS);
    m_hBoundary = CreateBoundaryDescriptorW(BOUNDARY_NAME, 0);
    if (m_hBoundary == nullptr) {
        // Wine's CreateBoundaryDescriptorW fails giving no reason, and the
        // namespace functions after it end the process when called: the
        // system has no private namespaces.
        const DWORD dwCode = GetLastError();
        if (dwCode != ERROR_SUCCESS && dwCode != ERROR_CALL_NOT_IMPLEMENTED)
            return {LockState::Failed, "CreateBoundaryDescriptorW", dwCode};
        m_hChangeLock = CreateMutexW(pAttributes, FALSE, GLOBAL_LOCK_NAME);
        return m_hChangeLock != nullptr ? ChangeLock{LockState::Held, nullptr, 0} : LastFailure("CreateMutexW");
    }
    BYTE abSid[SECURITY_MAX_SID_SIZE];
    DWORD cbSid = sizeof abSid;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, abSid, &cbSid))
        return LastFailure("CreateWellKnownSid");
    if (!AddSIDToBoundaryDescriptor(&m_hBoundary, abSid))
        return LastFailure("AddSIDToBoundaryDescriptor");
    const char* pszCall = nullptr;
    for (int n = 0; n < NAMESPACE_ATTEMPTS && m_hNamespace == nullptr; ++n) {
        pszCall = "CreatePrivateNamespaceW";
        m_hNamespace = CreatePrivateNamespaceW(pAttributes, m_hBoundary, NAMESPACE_ALIAS);
        if (m_hNamespace != nullptr || GetLastError() != ERROR_ALREADY_EXISTS)
            break;
        pszCall = "OpenPrivateNamespaceW";
        m_hNamespace = OpenPrivateNamespaceW(m_hBoundary, NAMESPACE_ALIAS);
    }
    if (m_hNamespace == nullptr)
        return LastFailure(pszCall);
    m_hChangeLock = CreateMutexW(pAttributes, FALSE, LOCK_NAME);
    return m_hChangeLock != nullptr ? ChangeLock{LockState::Held, nullptr, 0} : LastFailure("CreateMutexW");
}

ChangeLock Win32ConsolePlatform::TakeChangeLock(uint32_t lSeconds)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(LOCK_SDDL, SDDL_REVISION_1, &pDescriptor, nullptr))
        return LastFailure("ConvertStringSecurityDescriptorToSecurityDescriptorW");
    SECURITY_ATTRIBUTES attributes{sizeof attributes, pDescriptor, FALSE};
    ChangeLock lock = OpenChangeLock(&attributes);
    LocalFree(pDescriptor);
    if (lock.state == LockState::Held) {
        // The interrupt first: when both are set, the lock is not taken.
        const HANDLE ahWaited[] = {m_hInterrupted, m_hChangeLock};
        const DWORD nWaited = m_hInterrupted != nullptr ? 2 : 1;
        const DWORD dwLock = WAIT_OBJECT_0 + nWaited - 1;
        const DWORD dwWait = WaitForMultipleObjects(nWaited, ahWaited + 2 - nWaited, FALSE,
                                                    lSeconds * MILLISECONDS_PER_SECOND);
        // Abandoned: its holder ended without releasing it, and it is ours
        // now. The system tells so only while another run had it open, as a
        // waiting one does; with no other, the mutex ended with its holder.
        if (dwWait == WAIT_ABANDONED_0 + nWaited - 1)
            lock = {LockState::TakenOver, nullptr, 0};
        else if (dwWait == WAIT_TIMEOUT)
            lock = {LockState::TimedOut, nullptr, 0};
        else if (nWaited == 2 && dwWait == WAIT_OBJECT_0)
            lock = {LockState::Interrupted, nullptr, 0};
        else if (dwWait != dwLock)
            lock = LastFailure("WaitForMultipleObjects");
    }
    if (lock.state != LockState::Held && lock.state != LockState::TakenOver)
        CloseChangeLock();
    return lock;
}

uint32_t Win32ConsolePlatform::ReleaseChangeLock()
{
    const DWORD dwCode = ReleaseMutex(m_hChangeLock) ? ERROR_SUCCESS : GetLastError();
    CloseChangeLock();
    return dwCode;
}

void Win32ConsolePlatform::CloseChangeLock()
{
    if (m_hChangeLock != nullptr)
        CloseHandle(m_hChangeLock);
    if (m_hNamespace != nullptr)
        ClosePrivateNamespace(m_hNamespace, 0);
    if (m_hBoundary != nullptr)
        DeleteBoundaryDescriptor(m_hBoundary);
    m_hChangeLock = nullptr;
    m_hNamespace = nullptr;
    m_hBoundary = nullptr;
}
