#include "bench/bench_record.h"

#include <cwchar>

#include "bench/bench_registry.h"
#include "console/forms/value_forms.h"
#include "registry/driver_layout.h"
#include "version.h"

#ifndef BENCH_FLOOR_RECORDS
#define BENCH_FLOOR_RECORDS 1
#endif

namespace {

constexpr bool FLOOR_RECORDS = BENCH_FLOOR_RECORDS != 0;

// The source the tool records under: the product's name.
constexpr wchar_t EVENT_SOURCE[] = L"" VTNETCFG_PRODUCT_NAME_TEXT;

// Appends to an insert, cutting what does not fit, as the tool's inserts are cut.
template <typename... Arguments>
void Append(InsertText& awchText, const wchar_t* pwszFormat, Arguments... arguments)
{
    const std::size_t cchUsed = std::wcslen(awchText);
    _snwprintf(awchText + cchUsed, EVENT_INSERT_SIZE - 1 - cchUsed, pwszFormat, arguments...);
}

void AppendKey(InsertText& awchText, char cAdapter)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, cAdapter);
    Append(awchText, L"HKLM\\%hs", acRegPath);
}

// One adapter's five changes, "MTUSize: 1400 -> 1500; ...".
void AppendChanges(InsertText& awchText, const BenchValues& from, const BenchValues& to)
{
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        Append(awchText, L"%hs: %u -> %u; ", ParameterValueName(i), from.alNumbers[i], to.alNumbers[i]);
    Append(awchText, L"%hs: \"%hs\" -> \"%hs\"", ParameterValueName(NODE_NAME_INDEX), from.pszNodeName,
           to.pszNodeName);
}

// One adapter's changes alone, as its event after the writes gives them.
void ChangesText(const BenchValues& from, const BenchValues& to, InsertText& awchText)
{
    awchText[0] = L'\0';
    AppendChanges(awchText, from, to);
}

// The planned changes of every adapter as vtnetctl's first event gives
// them: one adapter's alone, several each on a line of its own after its key.
void PlannedText(const wchar_t* pwszAdapters, InsertText& awchText)
{
    awchText[0] = L'\0';
    const bool bNameKeys = std::wcslen(pwszAdapters) > 1;
    for (const wchar_t* pwcAdapter = pwszAdapters; *pwcAdapter != L'\0'; ++pwcAdapter) {
        if (bNameKeys) {
            Append(awchText, L"%ls", pwcAdapter == pwszAdapters ? L"" : L"\r\n");
            AppendKey(awchText, static_cast<char>(*pwcAdapter));
            Append(awchText, L": ");
        }
        AppendChanges(awchText, OTHER_VALUES, BENCH_VALUES);
    }
}

}  // namespace

FloorRecord::FloorRecord()
{
    HANDLE hToken = nullptr;
    DWORD cbNeeded = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken)) {
        if (GetTokenInformation(hToken, TokenUser, &m_token, sizeof m_token, &cbNeeded))
            m_pSid = m_token.user.User.Sid;
        CloseHandle(hToken);
    }
    DWORD cchComputer = sizeof m_awchComputer / sizeof *m_awchComputer;
    GetComputerNameExW(ComputerNameDnsHostname, m_awchComputer, &cchComputer);
    m_hSource = RegisterEventSourceW(nullptr, EVENT_SOURCE);
}

FloorRecord::~FloorRecord()
{
    DeregisterEventSource(m_hSource);
}

void FloorRecord::Report(uint32_t lEventId, LPCWSTR pwszKey, LPCWSTR pwszValues, LPCWSTR pwszCommand,
                         LPCWSTR pwszOutcome)
{
    LPCWSTR apwszInserts[EVENT_INSERT_COUNT];
    apwszInserts[INSERT_COMPUTER] = m_awchComputer;
    apwszInserts[INSERT_KEY] = pwszKey;
    apwszInserts[INSERT_VALUES] = pwszValues;
    apwszInserts[INSERT_COMMAND] = pwszCommand;
    apwszInserts[INSERT_COMMAND_LINE] = GetCommandLineW();
    apwszInserts[INSERT_OUTCOME] = pwszOutcome;
    ReportEventW(m_hSource, static_cast<WORD>(LevelOf(lEventId)), 0, lEventId, m_pSid, EVENT_INSERT_COUNT, 0,
                 apwszInserts, nullptr);
}

void KeyText(char cAdapter, InsertText& awchText)
{
    awchText[0] = L'\0';
    AppendKey(awchText, cAdapter);
}

void WrittenText(const BenchValues& values, InsertText& awchText)
{
    awchText[0] = L'\0';
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        Append(awchText, L"%hs: %u; ", ParameterValueName(i), values.alNumbers[i]);
    Append(awchText, L"%hs: \"%hs\"", ParameterValueName(NODE_NAME_INDEX), values.pszNodeName);
}

void PlannedOutcomeText(unsigned nAdapters, InsertText& awchText)
{
    awchText[0] = L'\0';
    Append(awchText, L"%u values to write on %u %ls%hs", nAdapters * static_cast<unsigned>(PARAMETER_COUNT),
           nAdapters, nAdapters == 1 ? L"adapter" : L"adapters", EVENT_OUTCOME_FOLLOWS_TEXT);
}

LONG RecordedWrites(int argc, wchar_t** argv, LPCWSTR pwszCommand, LONG (*pWork)(char cAdapter))
{
    if (!FLOOR_RECORDS)
        return OnEachAdapter(argc, argv, pWork);
    const wchar_t* pwszAdapters = FloorAdapters(argc, argv);
    const auto nAdapters = static_cast<unsigned>(std::wcslen(pwszAdapters));
    FloorRecord record;
    static InsertText s_awchKey, s_awchValues, s_awchOutcome;
    KeyText(static_cast<char>(pwszAdapters[0]), s_awchKey);
    PlannedText(pwszAdapters, s_awchValues);
    PlannedOutcomeText(nAdapters, s_awchOutcome);
    record.Report(EVENT_VALUES_BEING_CHANGED, s_awchKey, s_awchValues, pwszCommand, s_awchOutcome);

    const LONG lResult = OnEachAdapter(argc, argv, pWork);
    ChangesText(OTHER_VALUES, BENCH_VALUES, s_awchValues);
    s_awchOutcome[0] = L'\0';
    Append(s_awchOutcome, L"%u values written. %hs", static_cast<unsigned>(PARAMETER_COUNT), RESTART_TEXT);
    for (const wchar_t* pwcAdapter = pwszAdapters; *pwcAdapter != L'\0'; ++pwcAdapter) {
        KeyText(static_cast<char>(*pwcAdapter), s_awchKey);
        record.Report(EVENT_VALUES_CHANGED, s_awchKey, s_awchValues, pwszCommand, s_awchOutcome);
    }
    return lResult;
}
