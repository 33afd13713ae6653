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
    GetComputerNameW(m_awchComputer, &cchComputer);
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
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, cAdapter);
    awchText[0] = L'\0';
    Append(awchText, L"HKLM\\%hs", acRegPath);
}

void ChangesText(const BenchValues& from, const BenchValues& to, InsertText& awchText)
{
    awchText[0] = L'\0';
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        Append(awchText, L"%hs: %u -> %u; ", ParameterValueName(i), from.alNumbers[i], to.alNumbers[i]);
    Append(awchText, L"%hs: \"%hs\" -> \"%hs\"", ParameterValueName(NODE_NAME_INDEX), from.pszNodeName,
           to.pszNodeName);
}

void WrittenText(const BenchValues& values, InsertText& awchText)
{
    awchText[0] = L'\0';
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        Append(awchText, L"%hs: %u; ", ParameterValueName(i), values.alNumbers[i]);
    Append(awchText, L"%hs: \"%hs\"", ParameterValueName(NODE_NAME_INDEX), values.pszNodeName);
}

LONG RecordedWrites(int argc, wchar_t** argv, LPCWSTR pwszCommand, LONG (*pWork)(char cAdapter))
{
    if (!FLOOR_RECORDS)
        return OnEachAdapter(argc, argv, pWork);
    FloorRecord record;
    const LONG lResult = OnEachAdapter(argc, argv, pWork);
    static InsertText s_awchKey, s_awchValues, s_awchOutcome;
    ChangesText(OTHER_VALUES, BENCH_VALUES, s_awchValues);
    Append(s_awchOutcome, L"%u values written. %hs", static_cast<unsigned>(PARAMETER_COUNT), RESTART_TEXT);
    for (const wchar_t* pwcAdapter = FloorAdapters(argc, argv); *pwcAdapter != L'\0'; ++pwcAdapter) {
        KeyText(static_cast<char>(*pwcAdapter), s_awchKey);
        record.Report(EVENT_VALUES_CHANGED, s_awchKey, s_awchValues, pwszCommand, s_awchOutcome);
    }
    return lResult;
}
