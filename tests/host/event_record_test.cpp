// Which events a run records in the Application log, with their inserts:
// vtnetctl's writing commands and the dialog's save, and nothing for a run
// that wrote nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "console/reports/event_insert.h"
#include "record/event_record.h"
#include "resources/resource.h"
#include "tests/fakes/controller_harness.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

// An event's inserts but the command line, which the platform gives.
struct Expected {
    uint32_t lEventId;
    std::string strComputer, strKey, strValues, strCommand, strOutcomeStart;
};

void ExpectEvents(const std::vector<RecordedEvent>& events, const std::vector<Expected>& expected)
{
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const RecordedEvent& event = events[n];
        const Expected& want = expected[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(event.lEventId, want.lEventId);
        ASSERT_EQ(event.inserts.size(), std::size_t{EVENT_INSERT_COUNT});
        EXPECT_EQ(event.inserts[INSERT_COMPUTER], want.strComputer);
        EXPECT_EQ(event.inserts[INSERT_KEY], want.strKey);
        EXPECT_EQ(event.inserts[INSERT_VALUES], want.strValues);
        EXPECT_EQ(event.inserts[INSERT_COMMAND], want.strCommand);
        EXPECT_EQ(event.inserts[INSERT_COMMAND_LINE], "");
        EXPECT_EQ(event.inserts[INSERT_OUTCOME].substr(0, want.strOutcomeStart.size()), want.strOutcomeStart);
    }
}

std::string Key(char cAdapter)
{
    return "HKLM\\" + ParametersPath(cAdapter);
}

struct RunCase {
    const char* pszName;
    std::function<void(FakeConsolePlatform&)> prepare;
    std::vector<std::string> args;
    int nExit;
    std::vector<Expected> events;
};

class EventRecordTest : public ::testing::TestWithParam<RunCase> {};

// Adapters 1 and 2 hold 1500, 64, 2048, 128, "NODE-0123456789A"; "Bind" names 1.
TEST_P(EventRecordTest, RecordsWhatTheRunChanged)
{
    const RunCase& c = GetParam();
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    StoreSampleAdapter(platform.registry, '2');
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('1'));
    platform.files["state.json"] =
        R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, {"adapter": "2", "AdapterNodeName": "VTR4150-ADAPT-02"}]})";
    platform.files["-"] = R"({"adapter": "2", "BufferCount": 8})";
    if (c.prepare)
        c.prepare(platform);
    const ToolRun run = RunTool(platform, c.args);
    EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
    ExpectEvents(platform.events, c.events);
    // The first event comes before the first write, so a run cut off in its
    // writes leaves it.
    if (!platform.events.empty()) {
        EXPECT_EQ(platform.events[0].nChangesBefore, 0);
    }
}

const char* const WRITTEN_ONE = "1 value written. The driver reads its parameters when it starts";
const std::string UNDONE_OUTCOME = "writing BufferSize failed with code 1450 (message 1450.); exit ";
const char* const HERE = FakeConsolePlatform::COMPUTER_NAME;

// The event a run records before its first write.
Expected Begin(const std::string& strKey, const std::string& strValues, const std::string& strCommand,
               const std::string& strCount, const char* pszComputer = HERE)
{
    return {EVENT_VALUES_BEING_CHANGED, pszComputer, strKey, strValues, strCommand,
            strCount + "; the outcome follows in the next event"};
}

const std::string APPLY_VALUES = Key('1') + ": MTUSize: 1500 -> 9000\r\n" + Key('2') +
                                 ": AdapterNodeName: \"NODE-0123456789A\" -> \"VTR4150-ADAPT-02\"";

INSTANTIATE_TEST_SUITE_P(
    Runs, EventRecordTest,
    ::testing::Values(
        RunCase{"Set", nullptr, {"set", "-1", "MTUSize=9000"}, EXIT_OK,
                {Begin(Key('1'), "MTUSize: 1500 -> 9000", "vtnetctl set", "1 value to write on 1 adapter"),
                 {EVENT_VALUES_CHANGED, HERE, Key('1'), "MTUSize: 1500 -> 9000", "vtnetctl set", WRITTEN_ONE}}},
        RunCase{"SetOnAnotherComputer",
                nullptr,
                {"set", "--computer", FakeConsolePlatform::REACHABLE_COMPUTER, "-1", "MTUSize=9000", "BufferCount=8"},
                EXIT_OK,
                {Begin(Key('1'), "MTUSize: 1500 -> 9000; BufferCount: 64 -> 8", "vtnetctl set",
                       "2 values to write on 1 adapter", FakeConsolePlatform::REACHABLE_COMPUTER),
                 {EVENT_VALUES_CHANGED, FakeConsolePlatform::REACHABLE_COMPUTER, Key('1'),
                  "MTUSize: 1500 -> 9000; BufferCount: 64 -> 8", "vtnetctl set", "2 values written."}}},
        RunCase{"ResetOfAnAbsentValue",
                [](FakeConsolePlatform& p) { p.registry.RemoveValue(ParametersPath('1'), "MTUSize"); },
                {"reset", "-1"},
                EXIT_OK,
                {Begin(Key('1'),
                       "MTUSize: 8192 (absent) -> 8192; BufferCount: 64 -> 32; BufferSize: 2048 -> 4096; "
                       "HeaderSplitSize: 128 -> 0; AdapterNodeName: \"NODE-0123456789A\" -> \"\"",
                       "vtnetctl reset", "5 values to write on 1 adapter"),
                 {EVENT_VALUES_CHANGED, HERE, Key('1'),
                  "MTUSize: 8192 (absent) -> 8192; BufferCount: 64 -> 32; BufferSize: 2048 -> 4096; HeaderSplitSize: "
                  "128 -> 0; AdapterNodeName: \"NODE-0123456789A\" -> \"\"",
                  "vtnetctl reset", "5 values written."}}},
        RunCase{"ApplyOneEventPerAdapter", nullptr, {"apply", "state.json"}, EXIT_OK,
                {Begin(Key('1'), APPLY_VALUES, "vtnetctl apply", "2 values to write on 2 adapters"),
                 {EVENT_VALUES_CHANGED, HERE, Key('1'), "MTUSize: 1500 -> 9000", "vtnetctl apply", WRITTEN_ONE},
                 {EVENT_VALUES_CHANGED, HERE, Key('2'),
                  "AdapterNodeName: \"NODE-0123456789A\" -> \"VTR4150-ADAPT-02\"", "vtnetctl apply", WRITTEN_ONE}}},
        RunCase{"DscSet", nullptr, {"dsc", "set"}, EXIT_OK,
                {Begin(Key('2'), "BufferCount: 64 -> 8", "vtnetctl dsc set", "1 value to write on 1 adapter"),
                 {EVENT_VALUES_CHANGED, HERE, Key('2'), "BufferCount: 64 -> 8", "vtnetctl dsc set", WRITTEN_ONE}}},
        RunCase{"DscListSet",
                [](FakeConsolePlatform& p) {
                    p.files["-"] = R"({"adapters": [{"adapter": "1", "MTUSize": 9000}]})";
                },
                {"dsc", "set", "--list"},
                EXIT_OK,
                {Begin(Key('1'), "MTUSize: 1500 -> 9000", "vtnetctl dsc set", "1 value to write on 1 adapter"),
                 {EVENT_VALUES_CHANGED, HERE, Key('1'), "MTUSize: 1500 -> 9000", "vtnetctl dsc set", WRITTEN_ONE}}},
        RunCase{"FailedWriteAllPutBack",
                [](FakeConsolePlatform& p) { p.registry.FailWrites("BufferSize", 1450); },
                {"set", "-1", "MTUSize=9000", "BufferSize=4096"},
                EXIT_WRITE_RESTORED,
                {Begin(Key('1'), "MTUSize: 1500 -> 9000; BufferSize: 2048 -> 4096", "vtnetctl set",
                       "2 values to write on 1 adapter"),
                 {EVENT_WRITE_PUT_BACK, HERE, Key('1'),
                  "BufferSize: 2048 -> 4096, the write that failed with code 1450, put back; MTUSize: 1500 -> 9000, "
                  "put back",
                  "vtnetctl set", UNDONE_OUTCOME + "5"}}},
        RunCase{"FailedWriteLeftChanged",
                [](FakeConsolePlatform& p) {
                    p.registry.FailWrites("BufferSize", 1450);
                    // MTUSize, BufferCount, BufferSize (refused), BufferCount and MTUSize put back.
                    p.registry.FailNthChange(5, 21);
                },
                {"set", "-1", "MTUSize=9000", "BufferCount=8", "BufferSize=4096"},
                EXIT_WRITE_LEFT,
                {Begin(Key('1'), "MTUSize: 1500 -> 9000; BufferCount: 64 -> 8; BufferSize: 2048 -> 4096",
                       "vtnetctl set", "3 values to write on 1 adapter"),
                 {EVENT_WRITE_LEFT_CHANGED, HERE, Key('1'),
                  "BufferSize: 2048 -> 4096, the write that failed with code 1450, put back; MTUSize: 1500 -> 9000, "
                  "left changed; BufferCount: 64 -> 8, put back",
                  "vtnetctl set", UNDONE_OUTCOME + "6"}}},
        RunCase{"FailedApplyNamesEachKeyOnce",
                [](FakeConsolePlatform& p) { p.registry.FailWrites("AdapterNodeName", 1450); },
                {"apply", "state.json"},
                EXIT_WRITE_RESTORED,
                {Begin(Key('1'), APPLY_VALUES, "vtnetctl apply", "2 values to write on 2 adapters"),
                 {EVENT_WRITE_PUT_BACK, HERE, Key('2'),
                  Key('2') + ": AdapterNodeName: \"NODE-0123456789A\" -> \"VTR4150-ADAPT-02\", the write that failed "
                             "with code 1450, put back\r\n" +
                      Key('1') + ": MTUSize: 1500 -> 9000, put back",
                  "vtnetctl apply", "writing AdapterNodeName failed with code 1450 (message 1450.); exit 5"}}},
        RunCase{"WhatIf", nullptr, {"set", "--what-if", "-1", "MTUSize=9000"}, EXIT_OK, {}},
        RunCase{"NothingToChange", nullptr, {"set", "-1", "MTUSize=1500"}, EXIT_OK, {}},
        RunCase{"RefusedSet", nullptr, {"set", "-1", "MTUSize=1"}, EXIT_CHECK_FAILED, {}},
        RunCase{"Test", nullptr, {"test", "state.json"}, EXIT_DIFFERS, {}},
        RunCase{"ApplyWhatIf", nullptr, {"apply", "--what-if", "state.json"}, EXIT_OK, {}},
        RunCase{"DscWhatIf", nullptr, {"dsc", "whatif"}, EXIT_OK, {}}),
    [](const auto& info) { return std::string(info.param.pszName); });

// Nine adapters, five values each, past the 4,095 bytes an insert once
// held; the last write fails and putting back two values fails: the failed
// write, then what is left changed, then what is back, each key named once.
TEST(FailedApplyOfNineAdapters, NamesTheFailedWriteAndWhatIsLeftFirst)
{
    FakeConsolePlatform platform;
    std::string strFile = R"({"adapters": [)";
    for (char cAdapter = '1'; cAdapter <= '9'; ++cAdapter) {
        StoreSampleAdapter(platform.registry, cAdapter);
        strFile += std::string(cAdapter == '1' ? "" : ", ") + R"({"adapter": ")" + cAdapter +
                   R"(", "MTUSize": 9000, "BufferCount": 8, "BufferSize": 4096, "HeaderSplitSize": 0, )"
                   R"("AdapterNodeName": "VTR4150-ADAPT-0)" + cAdapter + R"("})";
    }
    platform.files["state.json"] = strFile + "]}";
    // 45 writes, the last refused; the put-backs go from adapter 9 down to
    // 1, each adapter's last value first: adapter 9's four, its MTUSize the
    // fourth, then five for each, adapter 2's MTUSize the 35th.
    platform.registry.FailNthChange(45, 1450);
    platform.registry.FailNthChange(49, 5);
    platform.registry.FailNthChange(84, 5);
    const ToolRun run = RunTool(platform, {"apply", "state.json"});
    EXPECT_EQ(run.nExit, EXIT_WRITE_LEFT) << run.strErr;
    const auto change = [](std::size_t i, char cAdapter) {
        const char* const apszChanges[] = {"MTUSize: 1500 -> 9000", "BufferCount: 64 -> 8",
                                           "BufferSize: 2048 -> 4096", "HeaderSplitSize: 128 -> 0",
                                           "AdapterNodeName: \"NODE-0123456789A\" -> \"VTR4150-ADAPT-0"};
        return apszChanges[i] + std::string(i == 4 ? std::string(1, cAdapter) + "\"" : "");
    };
    std::string strValues = Key('9') + ": " + change(4, '9') + ", the write that failed with code 1450, put back; " +
                            change(0, '9') + ", left changed";
    for (std::size_t i = 1; i < 4; ++i)
        strValues += "; " + change(i, '9') + ", put back";
    strValues += "\r\n" + Key('2') + ": " + change(0, '2') + ", left changed";
    for (std::size_t i = 1; i < 5; ++i)
        strValues += "; " + change(i, '2') + ", put back";
    for (char cAdapter = '1'; cAdapter <= '8'; ++cAdapter) {
        if (cAdapter == '2')
            continue;
        strValues += "\r\n" + Key(cAdapter) + ": ";
        for (std::size_t i = 0; i < 5; ++i)
            strValues += (i == 0 ? "" : "; ") + change(i, cAdapter) + ", put back";
    }
    ASSERT_EQ(platform.events.size(), 2u);
    ExpectEvents({platform.events[1]}, {{EVENT_WRITE_LEFT_CHANGED, HERE, Key('9'), strValues, "vtnetctl apply",
                                         "writing AdapterNodeName failed with code 1450 (message 1450.); exit 6"}});
}

// The dialog's save: all five as written, since it reads none first; a
// failed write leaves the earlier ones written. Before the first write, the
// save records the five it is about to write.
class DialogEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StoreSampleAdapter(h.registry, '1');
        StoreSampleAdapter(h.registry, '2');
        h.dialog.pRegistry = &h.registry;
        h.Start("-1");
        h.dialog.fields[IDC_MTU_SIZE] = "9000";
    }
    ControllerHarness h;
};

const char* const FIVE_WRITTEN =
    "MTUSize: 9000; BufferCount: 64; BufferSize: 2048; HeaderSplitSize: 128; AdapterNodeName: \"NODE-0123456789A\"";
const char* const FIVE_TO_WRITE = "5 values to write on 1 adapter; the outcome follows in the next event";

TEST_F(DialogEventTest, OkAndNextAdapterRecordTheValuesWritten)
{
    h.NextAdapter();
    h.dialog.fields[IDC_BUFFER_COUNT] = "8";
    // A quote and a backslash, as vtnetctl gives them.
    h.dialog.fields[IDC_ADAPTER_NODE_NAME] = "NODE\"0123\\56789A";
    h.Ok();
    const std::string strSecond =
        "MTUSize: 1500; BufferCount: 8; BufferSize: 2048; HeaderSplitSize: 128; AdapterNodeName: "
        "\"NODE\\\"0123\\\\56789A\"";
    ExpectEvents(h.dialog.events,
                 {{EVENT_VALUES_BEING_CHANGED, "", Key('1'), FIVE_WRITTEN, "vtnetcfg Next Adapter", FIVE_TO_WRITE},
                  {EVENT_VALUES_CHANGED, "", Key('1'), FIVE_WRITTEN, "vtnetcfg Next Adapter", "5 values written"},
                  {EVENT_VALUES_BEING_CHANGED, "", Key('2'), strSecond, "vtnetcfg OK", FIVE_TO_WRITE},
                  {EVENT_VALUES_CHANGED, "", Key('2'), strSecond, "vtnetcfg OK", "5 values written"}});
    EXPECT_EQ(h.dialog.events[0].nChangesBefore, 0);
    EXPECT_EQ(h.dialog.events[2].nChangesBefore, 5);
}

TEST_F(DialogEventTest, AFailedWriteNamesItFirstThenTheValuesLeftWritten)
{
    h.registry.FailWrites("BufferSize", RESULT_ACCESS_DENIED);
    h.Ok();
    h.registry.FailWrites("MTUSize", RESULT_ACCESS_DENIED);
    h.Ok();
    ExpectEvents(h.dialog.events,
                 {{EVENT_VALUES_BEING_CHANGED, "", Key('1'), FIVE_WRITTEN, "vtnetcfg OK", FIVE_TO_WRITE},
                  {EVENT_WRITE_LEFT_CHANGED, "", Key('1'),
                   "BufferSize: 2048, the write that failed with code 5; MTUSize: 9000, left changed; BufferCount: 64, "
                   "left changed",
                   "vtnetcfg OK", "writing BufferSize failed with code 5"},
                  {EVENT_VALUES_BEING_CHANGED, "", Key('1'), FIVE_WRITTEN, "vtnetcfg OK", FIVE_TO_WRITE},
                  {EVENT_WRITE_PUT_BACK, "", Key('1'), "MTUSize: 9000, the write that failed with code 5", "vtnetcfg OK",
                   "writing MTUSize failed with code 5"}});
}

TEST_F(DialogEventTest, AFailedCheckOrCancelRecordsNothing)
{
    h.dialog.fields[IDC_MTU_SIZE] = "1";
    h.Ok();
    h.Cancel();
    EXPECT_TRUE(h.dialog.events.empty());
}

// The values are cut between two values, the mark counting those left out.
TEST(EventInsert, CutsBetweenValuesAndSaysHowManyItLeavesOut)
{
    FakeConsolePlatform platform;
    Writer writer(platform, OutputStream::Out);
    InsertText<24> insert;
    writer.Divert(insert);
    for (const char* pszValue : {"MTUSize: 1", "; BufferCount: 64", "; X"}) {
        writer.Text(pszValue);
        insert.EndValue(writer);
    }
    EXPECT_EQ(std::string(insert.Text(writer)), "MTUSize: 1 [cut: 2 more values left out]");
    InsertText<24> whole;
    writer.Divert(whole);
    writer.Text("MTUSize: 1; BufferCount");
    whole.EndValue(writer);
    EXPECT_EQ(std::string(whole.Text(writer)), "MTUSize: 1; BufferCount");
}

// The command line whole up to the most ReportEventW takes, else cut
// between two characters with the mark.
TEST(CommandLineInsert, IsCutWithAMarkBeyondWhatTheLogTakes)
{
    static char16_t awchInsert[EVENT_INSERT_SIZE];
    const std::u16string strLongest(EVENT_INSERT_SIZE - 1, u'a');
    FormCommandLineInsert(strLongest.c_str(), awchInsert);
    EXPECT_EQ(std::u16string(awchInsert), strLongest);

    // A \\?\ path of 32,000 characters, a character of two units where the cut falls.
    std::u16string strLine = u"vtnetctl apply \\\\?\\C:\\";
    strLine.resize(32000, u'b');
    const std::size_t nCut = EVENT_INSERT_SIZE - EVENT_CUT_ROOM;
    strLine[nCut - 1] = u'\xD83D';
    strLine[nCut] = u'\xDE00';
    FormCommandLineInsert(strLine.c_str(), awchInsert);
    const std::u16string strInsert(awchInsert);
    EXPECT_LT(strInsert.size(), EVENT_INSERT_SIZE);
    EXPECT_EQ(strInsert.substr(0, nCut - 1), strLine.substr(0, nCut - 1));
    const std::string strLeftOut = std::to_string(strLine.size() - (nCut - 1));
    const std::u16string strMark(strInsert.begin() + static_cast<std::ptrdiff_t>(nCut - 1), strInsert.end());
    EXPECT_EQ(std::string(strMark.begin(), strMark.end()), " [cut: " + strLeftOut + " more characters left out]");
}

TEST(EventLevel, ComesFromTheSeverityOfEachId)
{
    EXPECT_EQ(LevelOf(EVENT_VALUES_CHANGED), EventLevel::Information);
    EXPECT_EQ(LevelOf(EVENT_WRITE_PUT_BACK), EventLevel::Warning);
    EXPECT_EQ(LevelOf(EVENT_WRITE_LEFT_CHANGED), EventLevel::Error);
    EXPECT_EQ(LevelOf(EVENT_VALUES_BEING_CHANGED), EventLevel::Information);
}

}  // namespace

// Under a double-byte code page the events quote a name as show does: a
// lead byte that makes no character with the byte after it is a byte of its
// own, given as \xHH, and the quote after it is escaped.
TEST(EventValues, QuoteALeadByteWithoutItsTrailByteAsShowDoes)
{
    FakeConsolePlatform platform;
    platform.registry.isLeadByte = Cp932LeadByte;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "NODE-0123\x81\"ABCDE");
    const ToolRun run = RunTool(platform, {"set", "-1", "AdapterNodeName=NEW-NAME-0123456"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    const std::string strValues = "AdapterNodeName: \"NODE-0123\\x81\\\"ABCDE\" -> \"NEW-NAME-0123456\"";
    ASSERT_EQ(platform.events.size(), 2u);
    EXPECT_EQ(platform.events[0].inserts[INSERT_VALUES], strValues);
    EXPECT_EQ(platform.events[1].inserts[INSERT_VALUES], strValues);
}
