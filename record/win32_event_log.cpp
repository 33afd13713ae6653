#include "record/win32_event_log.h"

#include <windows.h>

#include "version.h"

namespace {

// The source every event is recorded under: the product's name, which the
// packages register with vtnetctl.exe's message table.
constexpr wchar_t EVENT_SOURCE[] = L"" VTNETCFG_PRODUCT_NAME_TEXT;

static_assert(static_cast<WORD>(EventLevel::Error) == EVENTLOG_ERROR_TYPE, "the log's own numbers");
static_assert(static_cast<WORD>(EventLevel::Warning) == EVENTLOG_WARNING_TYPE, "the log's own numbers");
static_assert(static_cast<WORD>(EventLevel::Information) == EVENTLOG_INFORMATION_TYPE, "the log's own numbers");

// The user the process runs as, for Event Viewer's User column; nullptr
// when the token cannot tell.
PSID ProcessUser(TOKEN_USER* pUser, DWORD cbUser)
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return nullptr;
    DWORD cbNeeded = 0;
    const BOOL bRead = GetTokenInformation(hToken, TokenUser, pUser, cbUser, &cbNeeded);
    CloseHandle(hToken);
    return bRead ? pUser->User.Sid : nullptr;
}

}  // namespace

void ReportWin32Event(const EventRecord& record)
{
    // A TOKEN_USER holds the largest SID there is.
    union {
        TOKEN_USER user;
        BYTE abRoom[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } token;
    const PSID pSid = ProcessUser(&token.user, sizeof token);

    wchar_t awchComputer[MAX_COMPUTERNAME_LENGTH + 1] = L"";
    DWORD cchComputer = MAX_COMPUTERNAME_LENGTH + 1;
    static wchar_t aawchInserts[EVENT_INSERT_COUNT][EVENT_INSERT_SIZE];
    LPCWSTR apwszInserts[EVENT_INSERT_COUNT];
    for (std::size_t n = 0; n < EVENT_INSERT_COUNT; ++n) {
        const char* pszInsert = record.apszInserts[n];
        apwszInserts[n] = aawchInserts[n];
        if (n == INSERT_COMMAND_LINE)
            apwszInserts[n] = GetCommandLineW();
        else if (n == INSERT_COMPUTER && pszInsert == nullptr)
            apwszInserts[n] = GetComputerNameW(awchComputer, &cchComputer) ? awchComputer : L"";
        else if (MultiByteToWideChar(CP_ACP, 0, pszInsert, -1, aawchInserts[n], EVENT_INSERT_SIZE) == 0)
            aawchInserts[n][0] = L'\0';  // none of a failed conversion stands
    }
    const HANDLE hSource = RegisterEventSourceW(nullptr, EVENT_SOURCE);
    if (hSource == nullptr)
        return;
    ReportEventW(hSource, static_cast<WORD>(LevelOf(record.lEventId)), 0, record.lEventId, pSid,
                 EVENT_INSERT_COUNT, 0, apwszInserts, nullptr);
    DeregisterEventSource(hSource);
}
