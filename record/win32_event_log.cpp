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

// What every event of a run shares, found at its first event and kept for
// the rest, so that a run of many events asks for each once: the source, let
// go when the process exits, and the user the process runs as, for Event
// Viewer's User column (nullptr when the token cannot tell).
struct RunRecord {
    HANDLE hSource;
    PSID pSid;
    // A TOKEN_USER holds the largest SID there is.
    union {
        TOKEN_USER user;
        BYTE abRoom[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } token;
};

RunRecord g_run;

void CloseSource()
{
    DeregisterEventSource(g_run.hSource);
}

PSID ProcessUser()
{
    HANDLE hToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return nullptr;
    DWORD cbNeeded = 0;
    const BOOL bRead = GetTokenInformation(hToken, TokenUser, &g_run.token, sizeof g_run.token, &cbNeeded);
    CloseHandle(hToken);
    return bRead ? g_run.token.user.User.Sid : nullptr;
}

const RunRecord& Run()
{
    if (g_run.hSource == nullptr && (g_run.hSource = RegisterEventSourceW(nullptr, EVENT_SOURCE)) != nullptr) {
        std::atexit(CloseSource);
        g_run.pSid = ProcessUser();
    }
    return g_run;
}

}  // namespace

void ThisComputerName(char (&acName)[COMPUTER_NAME_SIZE])
{
    // Asked once per run: every event names the computer, and a run of many
    // events would otherwise ask the system for each.
    static char s_acName[COMPUTER_NAME_SIZE];
    static bool s_bAsked = false;
    if (!s_bAsked) {
        DWORD cchName = sizeof s_acName;
        if (!GetComputerNameExA(ComputerNameDnsHostname, s_acName, &cchName))
            s_acName[0] = '\0';
        s_bAsked = true;
    }
    lstrcpynA(acName, s_acName, sizeof acName);
}

void ReportWin32Event(const EventRecord& record)
{
    const RunRecord& run = Run();
    if (run.hSource == nullptr)
        return;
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
    ReportEventW(run.hSource, static_cast<WORD>(LevelOf(record.lEventId)), 0, record.lEventId, run.pSid,
                 EVENT_INSERT_COUNT, 0, apwszInserts, nullptr);
}
