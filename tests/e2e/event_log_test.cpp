// The events vtnetctl.exe and vtnetcfg.exe record, as Wine's ReportEventW
// shows them: it stores nothing, but writes each event's type and ID on its
// advapi channel and each insert on its eventlog channel, in the level of
// the event's type. And each message of vtnetctl.exe's table, as
// FormatMessageW expands it, against the table of docs/event-log.md.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/console_run.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/paused_write.h"
#include "tests/e2e/product_session.h"
#include "tests/win32/windows_path.h"

#ifndef VTNETCTL_EXE
#error "VTNETCTL_EXE must name the built vtnetctl.exe"
#endif
#ifndef VTNETCFG_EVENT_LOG_DOC
#error "VTNETCFG_EVENT_LOG_DOC must name docs/event-log.md"
#endif

namespace {

constexpr DWORD VALUES_CHANGED = 0x400003E8;
constexpr DWORD WRITE_PUT_BACK = 0x800003E9;
constexpr DWORD WRITE_LEFT_CHANGED = 0xC00003EA;
constexpr DWORD VALUES_BEING_CHANGED = 0x400003EB;
const std::string OUTCOME_FOLLOWS = "; the outcome follows in the next event";
const std::string KEY_1 = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters";

struct LoggedEvent {
    WORD wType = 0;
    DWORD dwId = 0;
    bool bUser = false;    // a SID was given
    std::string strLevel;  // the debug class its inserts came in
    std::vector<std::string> inserts;
};

// debugstr_w's form back to the text: L"..." with \\, \", \r, \n and \t.
std::string Unquoted(const std::string& strQuoted)
{
    std::string strText;
    for (std::size_t n = 2; n + 1 < strQuoted.size(); ++n) {
        if (strQuoted[n] != '\\' || n + 2 >= strQuoted.size()) {
            strText += strQuoted[n];
            continue;
        }
        const char ch = strQuoted[++n];
        strText += ch == 'r' ? '\r' : ch == 'n' ? '\n' : ch == 't' ? '\t' : ch;
    }
    return strText;
}

// The events in Wine's debug lines: "fixme:advapi:ReportEventW (source,type,
// category,id,sid,..." then "<class>:eventlog:ReportEventW L"insert"" for each insert.
std::vector<LoggedEvent> LoggedEvents(const std::string& strLog)
{
    std::vector<LoggedEvent> events;
    std::istringstream lines(strLog);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        const std::size_t nCall = strLine.find(":advapi:ReportEventW (");
        if (nCall != std::string::npos) {
            LoggedEvent event;
            unsigned long lType = 0, lCategory = 0, lId = 0;
            unsigned long long llSid = 0;
            std::sscanf(strLine.c_str() + strLine.find(',', nCall) + 1, "%lx,%lx,%lx,%llx", &lType, &lCategory, &lId,
                        &llSid);
            event.wType = static_cast<WORD>(lType);
            event.dwId = static_cast<DWORD>(lId);
            event.bUser = llSid != 0;
            events.push_back(event);
            continue;
        }
        const std::size_t nInsert = strLine.find(":eventlog:ReportEventW L\"");
        if (nInsert == std::string::npos || events.empty())
            continue;
        const std::size_t nClass = strLine.find(':');
        events.back().strLevel = strLine.substr(nClass + 1, strLine.find(':', nClass + 1) - nClass - 1);
        events.back().inserts.push_back(Unquoted(strLine.substr(strLine.find("L\"", nInsert))));
    }
    return events;
}

// Wine's channels for the runs started while it stands, and what they wrote
// to the log that this program's Unix standard error goes to.
class WineEventTrace {
public:
    // With bRegistry, the registry's calls too, in order with the events.
    explicit WineEventTrace(bool bRegistry = false) : m_strLog(LogPath()), m_nStart(LogText().size())
    {
        SetEnvironmentVariableA("WINEDEBUG", bRegistry ? "-all,+eventlog,fixme+advapi,+reg" : "-all,+eventlog,fixme+advapi");
    }
    ~WineEventTrace() { SetEnvironmentVariableA("WINEDEBUG", "-all"); }

    std::string Since() const { return LogText().substr(m_nStart); }
    std::vector<LoggedEvent> Events() const { return LoggedEvents(Since()); }

private:
    static std::string LogPath()
    {
        char acPath[MAX_PATH] = "";
        if (GetEnvironmentVariableA("VTNETCFG_WINE_LOG", acPath, sizeof acPath) == 0)
            throw std::runtime_error("VTNETCFG_WINE_LOG names no log: run under tests/e2e/wine-debug-log.sh");
        return WindowsPath(acPath);
    }
    std::string LogText() const
    {
        std::ifstream log(m_strLog, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    }

    std::string m_strLog;
    std::size_t m_nStart;
};

// A traced run and the events it recorded.
struct TracedRun {
    ConsoleRun run;
    std::vector<LoggedEvent> events;
};

TracedRun TracedCtl(const std::string& strArgs)
{
    const WineEventTrace trace;
    ConsoleRun run = RunConsole(WindowsPath(VTNETCTL_EXE), "vtnetctl " + strArgs);
    return {run, trace.Events()};
}

// The computer as DSC's "system" and every event name it: its DNS host name.
std::string ThisComputer()
{
    char acName[256] = "";
    DWORD cchName = sizeof acName;
    GetComputerNameExA(ComputerNameDnsHostname, acName, &cchName);
    return acName;
}

// In a trace of the events and the registry's calls, whether the first
// event comes before the first write of a driver's value, and there is one
// of each. Wine's trace shows each RegSetValueEx as the NtSetValueKey it
// makes, "(handle,L"MTUSize",..."; Wine writes values of its own (the time
// zone's) as a program starts.
void ExpectEventBeforeFirstWrite(const std::string& strLog)
{
    const std::size_t nEvent = strLog.find(":advapi:ReportEventW (");
    std::size_t nWrite = std::string::npos;
    for (std::size_t n = strLog.find(":reg:NtSetValueKey ("); n != std::string::npos && nWrite == std::string::npos;
         n = strLog.find(":reg:NtSetValueKey (", n + 1)) {
        const std::string strLine = strLog.substr(n, strLog.find('\n', n) - n);
        for (const char* pszName : {"MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize", "AdapterNodeName"})
            if (strLine.find(",L\"" + std::string(pszName) + "\",") != std::string::npos)
                nWrite = n;
    }
    ASSERT_NE(nEvent, std::string::npos) << strLog;
    ASSERT_NE(nWrite, std::string::npos) << strLog;
    EXPECT_LT(nEvent, nWrite) << strLog;
}

// The event's type and ID, the user's SID given, the level its inserts came in, and the six
// inserts, the command line as the program was started with it.
void ExpectEvent(const LoggedEvent& event, DWORD dwId, const std::string& strKey, const std::string& strValues,
                 const std::string& strCommand, const std::string& strCommandLine, const std::string& strOutcomeStart)
{
    const WORD wType = dwId >> 30 == 3 ? EVENTLOG_ERROR_TYPE : dwId >> 30 == 2 ? EVENTLOG_WARNING_TYPE
                                                                              : EVENTLOG_INFORMATION_TYPE;
    EXPECT_EQ(event.dwId, dwId);
    EXPECT_EQ(event.wType, wType);
    EXPECT_TRUE(event.bUser);
    EXPECT_EQ(event.strLevel, wType == EVENTLOG_ERROR_TYPE ? "err" : wType == EVENTLOG_WARNING_TYPE ? "warn" : "trace");
    ASSERT_EQ(event.inserts.size(), 6u);
    EXPECT_EQ(event.inserts[0], ThisComputer());
    EXPECT_EQ(event.inserts[1], strKey);
    EXPECT_EQ(event.inserts[2], strValues);
    EXPECT_EQ(event.inserts[3], strCommand);
    EXPECT_EQ(event.inserts[4], strCommandLine);
    EXPECT_EQ(event.inserts[5].substr(0, strOutcomeStart.size()), strOutcomeStart);
}

FixtureKey Standard(char cAdapter)
{
    return {std::string("VTR41NET") + cAdapter + "\\Parameters",
            {Dword("MTUSize", 1500), Dword("BufferCount", 16), Dword("BufferSize", 2048),
             Dword("HeaderSplitSize", 128), Text("AdapterNodeName", "NODE-0123456789A")}};
}

class EventLog : public ::testing::Test {
protected:
    void SetUp() override { BuildDriverTree({Standard('1'), Standard('2')}); }
    void TearDown() override { RemoveDriverTree(); }
};

// What the run is about to write first, before its first RegSetValueEx as
// Wine's trace of the registry shows, then what it wrote.
TEST_F(EventLog, SetRecordsTheValuesItChangesThenChanged)
{
    const WineEventTrace trace(true);
    const ConsoleRun run = RunConsole(WindowsPath(VTNETCTL_EXE), "vtnetctl set -1 MTUSize=9000 BufferCount=8");
    const std::vector<LoggedEvent> events = trace.Events();
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    ASSERT_EQ(events.size(), 2u) << run.strErr;
    const std::string strValues = "MTUSize: 1500 -> 9000; BufferCount: 16 -> 8";
    const std::string strLine = "vtnetctl set -1 MTUSize=9000 BufferCount=8";
    ExpectEvent(events[0], VALUES_BEING_CHANGED, KEY_1, strValues, "vtnetctl set", strLine,
                "2 values to write on 1 adapter" + OUTCOME_FOLLOWS);
    ExpectEvent(events[1], VALUES_CHANGED, KEY_1, strValues, "vtnetctl set", strLine, "2 values written.");
    ExpectEventBeforeFirstWrite(trace.Since());
}

// Ended at its second write, the run has recorded what it was changing.
TEST_F(EventLog, ARunEndedInItsWritesLeavesTheFirstEvent)
{
    const WineEventTrace trace;
    const std::string strLine = "vtnetctl set -1 MTUSize=9000 BufferCount=8";
    const ConsoleRun run = RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE), strLine, 2, [](HANDLE hProcess) {
        TerminateProcess(hProcess, 99);
        WaitForSingleObject(hProcess, INFINITE);
    });
    EXPECT_EQ(run.dwExitCode, 99u);
    const std::vector<LoggedEvent> events = trace.Events();
    ASSERT_EQ(events.size(), 1u) << trace.Since();
    ExpectEvent(events[0], VALUES_BEING_CHANGED, KEY_1, "MTUSize: 1500 -> 9000; BufferCount: 16 -> 8",
                "vtnetctl set", strLine, "2 values to write on 1 adapter" + OUTCOME_FOLLOWS);
}

// A command line longer than the log takes in an insert still records the
// change; Wine's trace shows an insert's start only.
TEST_F(EventLog, ACommandLineBeyondWhatTheLogTakesStillRecords)
{
    const std::string strLine = "vtnetctl set -1 MTUSize=9000" + std::string(32000, ' ');
    const auto [run, events] = TracedCtl(strLine.substr(9));
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    ASSERT_EQ(events.size(), 2u) << run.strErr;
    for (const LoggedEvent& event : events) {
        ASSERT_EQ(event.inserts.size(), 6u);
        EXPECT_EQ(event.inserts[4].substr(0, 40), strLine.substr(0, 40));
    }
    EXPECT_EQ(events[1].dwId, VALUES_CHANGED);
}

TEST_F(EventLog, ApplyRecordsEachAdapterItChanged)
{
    char acDir[MAX_PATH];
    GetTempPathA(sizeof acDir, acDir);
    const std::string strFile = std::string(acDir) + "vtnetctl-events.json";
    std::ofstream(strFile, std::ios::binary)
        << R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, {"adapter": "2", "BufferCount": 8}]})";
    const auto [run, events] = TracedCtl("apply \"" + strFile + "\"");
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    ASSERT_EQ(events.size(), 3u) << run.strErr;
    const std::string strLine = "vtnetctl apply \"" + strFile + "\"";
    const std::string strKey2 = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET2\\Parameters";
    ExpectEvent(events[0], VALUES_BEING_CHANGED, KEY_1,
                KEY_1 + ": MTUSize: 1500 -> 9000\r\n" + strKey2 + ": BufferCount: 16 -> 8", "vtnetctl apply", strLine,
                "2 values to write on 2 adapters" + OUTCOME_FOLLOWS);
    ExpectEvent(events[1], VALUES_CHANGED, KEY_1, "MTUSize: 1500 -> 9000", "vtnetctl apply", strLine, "1 value");
    ExpectEvent(events[2], VALUES_CHANGED, strKey2, "BufferCount: 16 -> 8", "vtnetctl apply", strLine, "1 value");
}

// The second write fails; with the put-back of the first failing too, the
// first is left changed.
TEST_F(EventLog, AFailedWriteRecordsWhetherEachValueIsBack)
{
    const std::string strLine = "vtnetctl set -1 MTUSize=9000 BufferCount=8";
    const std::string strOutcome = "writing BufferCount failed with code 112 (";
    {
        const WineEventTrace trace;
        const ConsoleRun run = RunConsoleFailingWrite(WindowsPath(VTNETCTL_EXE), strLine, 2, ERROR_DISK_FULL);
        EXPECT_EQ(run.dwExitCode, 5u) << run.strErr;
        const std::vector<LoggedEvent> events = trace.Events();
        ASSERT_EQ(events.size(), 2u) << run.strErr;
        EXPECT_EQ(events[0].dwId, VALUES_BEING_CHANGED);
        ExpectEvent(events[1], WRITE_PUT_BACK, KEY_1,
                    "BufferCount: 16 -> 8, the write that failed with code 112, put back; MTUSize: 1500 -> 9000, put back",
                    "vtnetctl set", strLine, strOutcome);
    }
    const WineEventTrace trace;
    const ConsoleRun run = RunConsoleStoppingChanges(
        WindowsPath(VTNETCTL_EXE), strLine,
        {{2, [](HANDLE) {}, ERROR_DISK_FULL}, {3, [](HANDLE) {}, ERROR_ACCESS_DENIED}});
    EXPECT_EQ(run.dwExitCode, 6u) << run.strErr;
    const std::vector<LoggedEvent> events = trace.Events();
    ASSERT_EQ(events.size(), 2u) << run.strErr;
    EXPECT_EQ(events[0].dwId, VALUES_BEING_CHANGED);
    ExpectEvent(events[1], WRITE_LEFT_CHANGED, KEY_1,
                "BufferCount: 16 -> 8, the write that failed with code 112, put back; MTUSize: 1500 -> 9000, left "
                "changed",
                "vtnetctl set", strLine, strOutcome);
}

// Nine adapters, five values each, the last write failing: the failure
// event's values start with that write, its key and its code; Wine's trace
// shows an insert's start only, which once was left empty past 4,095 bytes.
TEST(EventLogOfNineAdapters, AFailedApplyNamesTheFailedWriteFirst)
{
    std::vector<FixtureKey> keys;
    std::string strFile = R"({"adapters": [)";
    for (char cAdapter = '1'; cAdapter <= '9'; ++cAdapter) {
        keys.push_back(Standard(cAdapter));
        strFile += std::string(cAdapter == '1' ? "" : ", ") + R"({"adapter": ")" + cAdapter +
                   R"(", "MTUSize": 9000, "BufferCount": 8, "BufferSize": 4096, "HeaderSplitSize": 0, )"
                   R"("AdapterNodeName": "VTR4150-ADAPT-0)" + cAdapter + R"("})";
    }
    BuildDriverTree(keys);
    char acDir[MAX_PATH];
    GetTempPathA(sizeof acDir, acDir);
    const std::string strPath = std::string(acDir) + "vtnetctl-nine.json";
    std::ofstream(strPath, std::ios::binary) << strFile << "]}";
    const WineEventTrace trace;
    const ConsoleRun run =
        RunConsoleFailingWrite(WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strPath + "\"", 45, ERROR_DISK_FULL);
    DeleteFileA(strPath.c_str());
    RemoveDriverTree();
    EXPECT_EQ(run.dwExitCode, 5u) << run.strErr;
    const std::vector<LoggedEvent> events = trace.Events();
    ASSERT_FALSE(events.empty()) << run.strErr;
    const LoggedEvent& failure = events.back();
    EXPECT_EQ(failure.dwId, WRITE_PUT_BACK);
    ASSERT_EQ(failure.inserts.size(), 6u);
    const std::string strKey9 = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET9\\Parameters";
    EXPECT_EQ(failure.inserts[1], strKey9);
    const std::string strStart = strKey9 +
                                 ": AdapterNodeName: \"NODE-0123456789A\" -> \"VTR4150-ADAPT-09\", the write that "
                                 "failed with code 112, put back; MTUSize: 1500 -> 9000, put back";
    EXPECT_EQ(failure.inserts[2].substr(0, strStart.size()), strStart);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].dwId, VALUES_BEING_CHANGED);
}

TEST_F(EventLog, ARunThatWritesNothingRecordsNothing)
{
    char acDir[MAX_PATH];
    GetTempPathA(sizeof acDir, acDir);
    const std::string strFile = std::string(acDir) + "vtnetctl-no-events.json";
    std::ofstream(strFile, std::ios::binary) << R"({"adapters": [{"adapter": "1", "MTUSize": 9000}]})";
    struct Case {
        std::string strArgs;
        DWORD dwExit;
    };
    for (const Case& c : {Case{"set --what-if -1 MTUSize=9000", 0}, Case{"test \"" + strFile + "\"", 7},
                          Case{"set -1 MTUSize=1", 3}, Case{"set -1 MTUSize=1500", 0}}) {
        SCOPED_TRACE(c.strArgs);
        const WineEventTrace trace;
        const ConsoleRun run = RunConsole(WindowsPath(VTNETCTL_EXE), "vtnetctl " + c.strArgs);
        EXPECT_EQ(run.dwExitCode, c.dwExit) << run.strErr;
        // Not even the source opened; the trace would show it, as the other tests find.
        const std::string strLog = trace.Since();
        EXPECT_EQ(strLog.find("EventSource"), std::string::npos) << strLog;
        EXPECT_EQ(strLog.find("ReportEventW"), std::string::npos) << strLog;
    }
    DeleteFileA(strFile.c_str());
}

// The dialog's OK records the five it is about to write, before its first
// write, then saves them and records them as written.
TEST_F(EventLog, TheDialogsSaveRecordsTheValuesWritten)
{
    const WineEventTrace trace(true);
    {
        ProductSession session(ProductExePath(), "vtnetcfg -1");
        session.AwaitSettled();
        session.SetFieldText(IDC_MTU_SIZE, "9000");
        session.Click(IDC_OK);
        EXPECT_EQ(session.AwaitExit(), 0u);
    }
    const std::vector<LoggedEvent> events = trace.Events();
    ASSERT_EQ(events.size(), 2u) << trace.Since();
    const std::string strValues =
        "MTUSize: 9000; BufferCount: 16; BufferSize: 2048; HeaderSplitSize: 128; AdapterNodeName: "
        "\"NODE-0123456789A\"";
    ExpectEvent(events[0], VALUES_BEING_CHANGED, KEY_1, strValues, "vtnetcfg OK", "vtnetcfg -1",
                "5 values to write on 1 adapter" + OUTCOME_FOLLOWS);
    ExpectEvent(events[1], VALUES_CHANGED, KEY_1, strValues, "vtnetcfg OK", "vtnetcfg -1", "5 values written");
    ExpectEventBeforeFirstWrite(trace.Since());
}

// Each row of the table: | ID | Level | When | `message` |.
struct DocumentedMessage {
    DWORD dwCode;
    std::string strLevel;
    std::string strMessage;
};

std::vector<DocumentedMessage> DocumentedMessages()
{
    std::ifstream doc(WindowsPath(VTNETCFG_EVENT_LOG_DOC));
    std::vector<DocumentedMessage> messages;
    std::string strLine;
    while (std::getline(doc, strLine)) {
        unsigned long lCode = 0;
        char acLevel[16] = "";
        if (std::sscanf(strLine.c_str(), "| %lu | %15s |", &lCode, acLevel) != 2)
            continue;
        const std::size_t nStart = strLine.find('`');
        const std::size_t nEnd = strLine.rfind('`');
        if (nStart == std::string::npos || nEnd == nStart)
            continue;
        messages.push_back({static_cast<DWORD>(lCode), acLevel, strLine.substr(nStart + 1, nEnd - nStart - 1)});
    }
    return messages;
}

std::string Replaced(std::string strText, const std::string& strFrom, const std::string& strTo)
{
    for (std::size_t n = strText.find(strFrom); n != std::string::npos; n = strText.find(strFrom, n + strTo.size()))
        strText.replace(n, strFrom.size(), strTo);
    return strText;
}

// FormatMessageW's own expansion of each ID, its level the severity bits.
TEST(EventMessages, ReadAsTheDocumentedTableSays)
{
    const std::vector<DocumentedMessage> messages = DocumentedMessages();
    ASSERT_EQ(messages.size(), 4u);
    const HMODULE hModule = LoadLibraryExA(WindowsPath(VTNETCTL_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, nullptr);
    const wchar_t* const apwszInserts[] = {L"SRV-01", L"HKLM\\key", L"MTUSize: 1500 -> 9000", L"vtnetctl set",
                                           L"vtnetctl set -1 MTUSize=9000", L"1 value written."};
    for (const DocumentedMessage& message : messages) {
        SCOPED_TRACE(message.dwCode);
        const DWORD dwSeverity = message.strLevel == "Error" ? 3 : message.strLevel == "Warning" ? 2 : 1;
        EXPECT_TRUE(message.strLevel == "Error" || message.strLevel == "Warning" || message.strLevel == "Information");
        wchar_t awchText[1024] = L"";
        const DWORD cch = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ARGUMENT_ARRAY, hModule,
                                         dwSeverity << 30 | message.dwCode, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                         awchText, 1024,
                                         reinterpret_cast<va_list*>(const_cast<wchar_t**>(apwszInserts)));
        ASSERT_NE(cch, 0u) << GetLastError();
        std::string strExpected = Replaced(message.strMessage, "%n", "\r\n");
        const char* const apszSamples[] = {"SRV-01", "HKLM\\key", "MTUSize: 1500 -> 9000", "vtnetctl set",
                                           "vtnetctl set -1 MTUSize=9000", "1 value written."};
        for (int n = 0; n < 6; ++n)
            strExpected = Replaced(strExpected, "%" + std::to_string(n + 1), apszSamples[n]);
        EXPECT_EQ(std::string(awchText, awchText + cch), strExpected + "\r\n");
    }
    FreeLibrary(hModule);
}

}  // namespace
