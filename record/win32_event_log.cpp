#include "record/win32_event_log.h"

#include <windows.h>

#include <cstdlib>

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

// The source, opened at the run's first event and kept for the rest, so that
// a run of many events opens it once; let go when the process exits.
HANDLE g_hSource = nullptr;

void CloseSource()
{
    DeregisterEventSource(g_hSource);
}

HANDLE Source()
{
    if (g_hSource == nullptr && (g_hSource = RegisterEventSourceW(nullptr, EVENT_SOURCE)) != nullptr)
        std::atexit(CloseSource);
    return g_hSource;
}

}  // namespace

void ThisComputerName(char (&acName)[COMPUTER_NAME_SIZE])
{
    DWORD cchName = sizeof acName;
    if (!GetComputerNameExA(ComputerNameDnsHostname, acName, &cchName))
        acName[0] = '\0';
}

void ReportWin32Event(const EventRecord& record)
{
    // A TOKEN_USER holds the largest SID there is.
    union {
        TOKEN_USER user;
        BYTE abRoom[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } token;
    const PSID pSid = ProcessUser(&token.user, sizeof token);

    static wchar_t aawchInserts[EVENT_INSERT_COUNT][EVENT_INSERT_SIZE];
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 both");
    LPCWSTR apwszInserts[EVENT_INSERT_COUNT];
    char acComputer[COMPUTER_NAME_SIZE];
    for (std::size_t n = 0; n < EVENT_INSERT_COUNT; ++n) {
        const char* pszInsert = record.apszInserts[n];
        wchar_t* pwszInsert = aawchInserts[n];
        apwszInserts[n] = pwszInsert;
        if (n == INSERT_COMMAND_LINE) {
            FormCommandLineInsert(reinterpret_cast<const char16_t*>(GetCommandLineW()),
                                  reinterpret_cast<char16_t(&)[EVENT_INSERT_SIZE]>(aawchInserts[n]));
            continue;
        }
        if (n == INSERT_COMPUTER && pszInsert == nullptr) {
            ThisComputerName(acComputer);
            pszInsert = acComputer;
        }
        if (!MultiByteToWideChar(CP_ACP, 0, pszInsert, -1, pwszInsert, EVENT_INSERT_SIZE))
            pwszInsert[0] = L'\0';  // none of a failed reading stands
    }
    const HANDLE hSource = Source();
    if (hSource != nullptr)
        ReportEventW(hSource, static_cast<WORD>(LevelOf(record.lEventId)), 0, record.lEventId, pSid,
                     EVENT_INSERT_COUNT, 0, apwszInserts, nullptr);
}
