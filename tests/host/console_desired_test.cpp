// capture, test and apply on the in-memory registry: the file's values put
// through every adapter's checks before anything is written, only what
// differs written, all or nothing across adapters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "params/ip_parameter_set.h"
#include "registry/registry_access.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "fleet.json";

class ConsoleDesiredTest : public ::testing::Test {
protected:
    // Adapters 1 and 2 hold 1500, 64, 2048, 128, "NODE-0123456789A".
    void SetUp() override
    {
        StoreSampleAdapter(platform.registry, '1');
        StoreSampleAdapter(platform.registry, '2');
    }

    ToolRun Run(const std::vector<std::string>& args, const std::string& strFile)
    {
        platform.files[FILE_NAME] = strFile;
        return RunTool(platform, args);
    }

    std::vector<std::string> WrittenNames() const
    {
        std::vector<std::string> names;
        for (const auto& write : platform.registry.Writes())
            names.push_back(write.strPath.substr(write.strPath.find("VTR41NET") + 8, 1) + ":" +
                            (write.bDeleted ? "-" : "") + write.strName);
        return names;
    }

    FakeConsolePlatform platform;
};

const std::string TWO_ADAPTERS = R"({"adapters": [
    {"adapter": "1", "MTUSize": 9000, "AdapterNodeName": "VTR4150-ADAPT-01"},
    {"adapter": 2, "BufferSize": 4096}]})";

TEST_F(ConsoleDesiredTest, ApplyWritesWhatDiffersOnceAndTestTellsTheDifference)
{
    const ToolRun before = Run({"test", FILE_NAME}, TWO_ADAPTERS);
    EXPECT_EQ(before.nExit, EXIT_DIFFERS) << before.strErr;
    EXPECT_NE(before.strOut.find("  MTUSize          1500 -> 9000\r\n"), std::string::npos) << before.strOut;
    EXPECT_NE(before.strOut.find("Differs: 3 values on 2 adapters would be written"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
    for (KeyAccess access : platform.registry.OpenAccesses())
        EXPECT_EQ(access, KeyAccess::Query);
    EXPECT_EQ(Run({"apply", FILE_NAME, "--what-if"}, TWO_ADAPTERS).strOut, before.strOut);

    const ToolRun apply = Run({"apply", FILE_NAME}, TWO_ADAPTERS);
    EXPECT_EQ(apply.nExit, EXIT_OK) << apply.strErr;
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"1:MTUSize", "1:AdapterNodeName", "2:BufferSize"}));
    EXPECT_NE(apply.strOut.find("Written: 3 values on 2 adapters."), std::string::npos) << apply.strOut;
    EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);

    const ToolRun again = Run({"apply", FILE_NAME}, TWO_ADAPTERS);
    EXPECT_EQ(again.nExit, EXIT_OK);
    EXPECT_EQ(platform.registry.Writes().size(), 3u);
    EXPECT_NE(again.strOut.find("In the desired state: nothing was written."), std::string::npos) << again.strOut;
    EXPECT_EQ(Run({"test", FILE_NAME}, TWO_ADAPTERS).nExit, EXIT_OK);
}

TEST_F(ConsoleDesiredTest, JsonTellsEachLevelWhatChangesAndTheRestart)
{
    const ToolRun run = Run({"test", FILE_NAME, "--json"}, TWO_ADAPTERS);
    EXPECT_EQ(run.nExit, EXIT_DIFFERS);
    EXPECT_EQ(run.strOut.rfind("{\"computer\":null,\"whatIf\":true,\"inDesiredState\":false,\"changed\":true,"
                               "\"restartNeeded\":true,\"adapters\":[{\"adapter\":\"1\",\"key\":\"HKLM\\\\SYSTEM",
                               0),
              0u)
        << run.strOut;
    EXPECT_NE(run.strOut.find("\"inDesiredState\":false,\"values\":{\"MTUSize\":{\"old\":1500,\"stored\":true,\"new\":9000,"
                              "\"changed\":true},\"BufferCount\":{\"old\":64,\"stored\":true,\"new\":64,"
                              "\"changed\":false}"),
              std::string::npos);
    ASSERT_EQ(Run({"apply", FILE_NAME, "--json"}, TWO_ADAPTERS).nExit, EXIT_OK);
    const ToolRun again = Run({"apply", FILE_NAME, "--json"}, TWO_ADAPTERS);
    EXPECT_NE(again.strOut.find("\"whatIf\":false,\"inDesiredState\":true,\"changed\":false,\"restartNeeded\":false"),
              std::string::npos)
        << again.strOut;
}

struct RefusalCase {
    const char* pszName;
    std::string strFile;
    int nExit;
    const char* pszError;
    bool bOpens;  // whether the registry is reached at all
};

const RefusalCase REFUSALS[] = {
    {"NotJson", "{\"adapters\": [", EXIT_USAGE, "fleet.json: line 1, column 15", false},
    {"NoAdapters", "\xEF\xBB\xBF{\"adapters\": []}", EXIT_USAGE,
     "fleet.json: names no adapter (a desired-state file names 1 to 9); nothing was read or written", false},
    {"UnknownMember", R"({"adapters": [{"adapter": "1", "MTU": 9000}]})", EXIT_USAGE, "adapters[0]", false},
    {"NameOutsideTheCodePage", R"({"adapters": [{"adapter": "1", "AdapterNodeName": "\u0416COLE-ADAPTER-01"}]})",
     EXIT_USAGE, "fleet.json: adapters[0].AdapterNodeName holds U+0416, which this computer's ANSI code page (28591)",
     false},
    {"NameWithANul", R"({"adapters": [{"adapter": "1", "AdapterNodeName": "NODE-01234\u00006789A"}]})",
     EXIT_USAGE, "holds U+0000", false},
    {"CheckFailsOnTheLastAdapter", R"({"adapters": [{"adapter": "1", "MTUSize": 9000},
        {"adapter": "2", "HeaderSplitSize": 4096}]})",
     EXIT_CHECK_FAILED, "vtnetctl: adapter 2: Header Split Size out of range (must be at least 24 and < Buffer Size): "
                        "HeaderSplitSize 4096 (given) must be 0, or 24 to 4095 with BufferSize 4096 (default). "
                        "Nothing was written on any adapter.", true},
    {"KeyMissingOnOneAdapter", R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, {"adapter": "4", "MTUSize": 9000}]})",
     EXIT_NOT_READABLE, "vtnetctl: adapter 4 is not configured on this computer (no key", true},
};

class DesiredRefusalTest : public ConsoleDesiredTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal keeps its own code, for test as for apply, and nothing is written.
TEST_P(DesiredRefusalTest, WritesNothingOnAnyAdapter)
{
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    for (const char* pszCommand : {"test", "apply"}) {
        const ToolRun run = Run({pszCommand, FILE_NAME}, GetParam().strFile);
        EXPECT_EQ(run.nExit, GetParam().nExit) << pszCommand << ": " << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(GetParam().pszError), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find("\r\n"), run.strErr.size() - 2) << "one line: " << run.strErr;
    }
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.KeysNow(), before);
    EXPECT_EQ(platform.registry.OpenAttempts().empty(), !GetParam().bOpens);
    EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Console, DesiredRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A file that differs from what adapter 2 holds, where the set merged with
// it fails a check or meets a value it cannot read exactly: test reports the
// difference (exit 7), what stands in the way and the member of adapter 2's
// entry that replaces the stored value; apply refuses the file and writes
// nothing; DSC's test is a success that is not in the desired state.
struct DriftCase {
    const char* pszName;
    void (*pfnStore)(MemoryRegistry& registry);  // on adapter 2, beyond the sample
    const char* pszEntry;                        // adapter 2's entry, and DSC's instance
    const char* pszRefused;                      // after "Refused: "
    std::vector<std::string> inTheWay;           // after "In the way: ", to "; the file"
    std::vector<std::string> members;            // what replaces each, in the file's terms
    const char* pszJson;                         // adapter 2's "refused" member
};

const DriftCase DRIFTS[] = {
    {"StoredBufferSizeTooSmallForTheMtu", [](MemoryRegistry&) {}, R"j({"adapter": "2", "MTUSize": 60000})j",
     "Must select larger Buffer Size for specified MTU Size: MTUSize 60000 (given) needs BufferSize at least 2609; "
     "BufferSize is 2048 (stored).",
     {"BufferSize 2048 (stored)"}, {"\"BufferSize\": ..."},
     R"j({"failedCheck":{"id":207,"message":"Must select larger Buffer Size for specified MTU Size"},)j"
     R"j("inTheWay":[{"member":"BufferSize","value":2048,"type":"REG_DWORD","inexact":null}]})j"},
    {"StoredSetFailsBesides",
     [](MemoryRegistry& registry) { registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 4096); },
     R"j({"adapter": "2", "MTUSize": 9000, "AdapterNodeName": "VTR4150-ADAPT-02"})j",
     "Header Split Size out of range (must be at least 24 and < Buffer Size): HeaderSplitSize 4096 (stored) must be "
     "0, or 24 to 2047 with BufferSize 2048 (stored).",
     {"HeaderSplitSize 4096 (stored)", "BufferSize 2048 (stored)"}, {"\"HeaderSplitSize\": ...", "\"BufferSize\": ..."},
     R"j({"failedCheck":{"id":206,"message":"Header Split Size out of range (must be at least 24 and < Buffer Size)"},)j"
     R"j("inTheWay":[{"member":"HeaderSplitSize","value":4096,"type":"REG_DWORD","inexact":null},)j"
     R"j({"member":"BufferSize","value":2048,"type":"REG_DWORD","inexact":null}]})j"},
    {"AbsentValueInTheWay",
     [](MemoryRegistry& registry) {
         registry.RemoveValue(ParametersPath('2'), "BufferSize");
         registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 5000);
     },
     R"j({"adapter": "2", "BufferCount": 32})j",
     "Header Split Size out of range (must be at least 24 and < Buffer Size): HeaderSplitSize 5000 (stored) must be "
     "0, or 24 to 4095 with BufferSize 4096 (default).",
     {"HeaderSplitSize 5000 (stored)", "BufferSize absent: apply stores its default, 4096, the value the checks used"},
     {"\"HeaderSplitSize\": ...", "\"BufferSize\": ..."},
     R"j({"failedCheck":{"id":206,"message":"Header Split Size out of range (must be at least 24 and < Buffer Size)"},)j"
     R"j("inTheWay":[{"member":"HeaderSplitSize","value":5000,"type":"REG_DWORD","inexact":null},)j"
     R"j({"member":"BufferSize","value":null,"type":null,"inexact":null}]})j"},
    {"UnreadableValueLeftOut",
     [](MemoryRegistry& registry) {
         registry.SetValue(ParametersPath('2'), "AdapterNodeName", VALUE_TYPE_SZ,
                           std::vector<unsigned char>(NODE_NAME_SIZE, 'N'));
     },
     R"j({"adapter": "2", "BufferCount": 32})j",
     "AdapterNodeName cannot be read exactly, so only a stand-in could be written over it.",
     {"AdapterNodeName stored as REG_SZ of 32 bytes, no terminator"}, {"\"AdapterNodeName\": \"...\""},
     R"j({"failedCheck":null,"inTheWay":[{"member":"AdapterNodeName","value":null,"type":"REG_SZ",)j"
     R"j("inexact":"no terminator"}]})j"},
};

class DriftReportTest : public ConsoleDesiredTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(DriftReportTest, TestReportsWhatStandsInTheWayAndApplyWritesNothing)
{
    const DriftCase& c = GetParam();
    c.pfnStore(platform.registry);
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    const std::string strFile = std::string(R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, )") + c.pszEntry + "]}";

    const ToolRun test = Run({"test", FILE_NAME}, strFile);
    EXPECT_EQ(test.nExit, EXIT_DIFFERS) << test.strErr;
    EXPECT_EQ(test.strErr, "");
    std::string strReport = "  Refused: " + std::string(c.pszRefused) + "\r\n";
    for (std::size_t n = 0; n < c.inTheWay.size(); ++n)
        strReport += "  In the way: " + c.inTheWay[n] + "; the file replaces it with " + c.members[n] +
                     " in adapter 2's entry.\r\n";
    strReport += "Differs: apply refuses the file as it stands, for adapter 2; nothing was written.\r\n";
    ASSERT_GE(test.strOut.size(), strReport.size()) << test.strOut;
    EXPECT_EQ(test.strOut.substr(test.strOut.size() - strReport.size()), strReport) << test.strOut;
    EXPECT_EQ(test.strOut.find("Adapter 1: HKLM\\" + ParametersPath('1') + "\r\n  MTUSize          1500 -> 9000\r\n"),
              0u)
        << test.strOut;

    const ToolRun json = Run({"test", FILE_NAME, "--json"}, strFile);
    EXPECT_EQ(json.nExit, EXIT_DIFFERS);
    EXPECT_EQ(json.strOut.find("{\"computer\":null,\"whatIf\":true,\"inDesiredState\":false,\"changed\":false,"
                               "\"restartNeeded\":false,"),
              0u)
        << json.strOut;
    EXPECT_NE(json.strOut.find(std::string(",\"refused\":") + c.pszJson + "}]}\r\n"), std::string::npos)
        << json.strOut;
    EXPECT_EQ(json.strOut.find("\"refused\""), json.strOut.rfind("\"refused\"")) << "adapter 1 is not refused";

    const ToolRun apply = Run({"apply", FILE_NAME}, strFile);
    EXPECT_EQ(apply.nExit, EXIT_CHECK_FAILED);
    EXPECT_EQ(apply.strOut, "");
    EXPECT_EQ(apply.strErr.rfind("vtnetctl: adapter 2: ", 0), 0u) << apply.strErr;
    EXPECT_EQ(apply.strErr.find("\r\n"), apply.strErr.size() - 2) << "one line: " << apply.strErr;

    platform.files["-"] = c.pszEntry;
    const ToolRun dsc = RunTool(platform, {"dsc", "test"});
    EXPECT_EQ(dsc.nExit, EXIT_OK) << dsc.strErr;
    EXPECT_NE(dsc.strOut.find(",\"_inDesiredState\":false}\r\n[\""), std::string::npos) << dsc.strOut;
    EXPECT_EQ(dsc.strErr.rfind("{\"warn\":\"set refuses the instance as it stands. Refused: ", 0), 0u) << dsc.strErr;
    EXPECT_NE(dsc.strErr.find("In the way: " + c.inTheWay.back() + "; the instance replaces it with "),
              std::string::npos)
        << dsc.strErr;
    EXPECT_EQ(dsc.strErr.find("\r\n"), dsc.strErr.size() - 2) << "one line: " << dsc.strErr;
    EXPECT_EQ(RunTool(platform, {"dsc", "set"}).nExit, EXIT_CHECK_FAILED);

    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.KeysNow(), before);
    EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Console, DriftReportTest, ::testing::ValuesIn(DRIFTS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// An adapter that holds what the file gives is in the desired state, though
// its other values fail a check: nothing would be written, so nothing is
// refused, by test, apply or DSC alike.
TEST_F(ConsoleDesiredTest, AFileEqualToWhatIsStoredIsInTheDesiredStateThoughTheRestFailsACheck)
{
    platform.registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 4096);
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    const std::string strFile = R"({"adapters": [{"adapter": "2", "MTUSize": 1500}]})";
    for (const char* pszCommand : {"test", "apply"}) {
        const ToolRun run = Run({pszCommand, FILE_NAME}, strFile);
        EXPECT_EQ(run.nExit, EXIT_OK) << pszCommand << ": " << run.strErr;
        EXPECT_NE(run.strOut.find("VTR41NET2\\Parameters: as described\r\nIn the desired state"), std::string::npos)
            << run.strOut;
    }
    platform.files["-"] = R"({"adapter": "2", "MTUSize": 1500})";
    for (const char* pszOperation : {"test", "set"}) {
        const ToolRun dsc = RunTool(platform, {"dsc", pszOperation});
        EXPECT_EQ(dsc.nExit, EXIT_OK) << dsc.strErr;
        EXPECT_EQ(dsc.strErr, "");
        EXPECT_NE(dsc.strOut.find("}\r\n[]\r\n"), std::string::npos) << dsc.strOut;
    }
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.KeysNow(), before);
    // A value the file changes is refused as before.
    EXPECT_EQ(Run({"apply", FILE_NAME}, R"({"adapters": [{"adapter": "2", "MTUSize": 1400}]})").nExit,
              EXIT_CHECK_FAILED);
}

// An absent value: capture gives its default and says why apply stores it;
// test of that file on the same machine differs by that value alone, and
// says so in the same terms; one apply, and the machine is in the desired
// state.
TEST_F(ConsoleDesiredTest, AnAbsentValueIsStoredOnceWithTheDefaultTheChecksUsed)
{
    platform.registry.RemoveValue(ParametersPath('2'), "BufferCount");
    const ToolRun capture = RunTool(platform, {"capture", "-2"});
    EXPECT_EQ(capture.strErr, "vtnetctl: warning: adapter 2: BufferCount is absent: apply stores its default, 32, the "
                              "value the checks used, which the file gives\r\n");
    const ToolRun test = Run({"test", FILE_NAME}, capture.strOut);
    EXPECT_EQ(test.nExit, EXIT_DIFFERS);
    EXPECT_EQ(test.strOut, "Adapter 2: HKLM\\" + ParametersPath('2') + "\r\n"
                           "  BufferCount      absent: apply stores its default, 32, the value the checks used\r\n"
                           "Differs: 1 value on 1 adapter would be written; nothing was written.\r\n"
                           "A restart would be needed: the driver reads its parameters when it starts.\r\n");
    EXPECT_EQ(Run({"apply", FILE_NAME}, capture.strOut).nExit, EXIT_OK);
    EXPECT_EQ(WrittenNames(), std::vector<std::string>{"2:BufferCount"});
    EXPECT_EQ(Run({"test", FILE_NAME}, capture.strOut).nExit, EXIT_OK);
}

// "*": every adapter whose key is there, or that cannot be opened, at its
// place in the file; an adapter's own entry wins for the values it gives.
struct EveryAdapterCase {
    const char* pszName;
    std::string strFile;
    std::vector<char> extraKeys;  // beside adapters 1 and 2: ' ' removes them both, '3' adds adapter 3 unopenable
    int nExit;                    // of apply, and of test where nothing differs or an error is reported
    std::vector<std::string> written;  // "adapter:name=DWORD" or "adapter:name", in order
    const char* pszError;              // part of standard error, or nullptr
};

const EveryAdapterCase EVERY_ADAPTER_CASES[] = {
    {"Alone", R"({"adapters": [{"adapter": "*", "MTUSize": 9000, "BufferSize": 4096}]})", {}, EXIT_OK,
     {"1:MTUSize=9000", "1:BufferSize=4096", "2:MTUSize=9000", "2:BufferSize=4096"}, nullptr},
    {"OwnEntryWinsPerValue",
     R"({"adapters": [{"adapter": "*", "MTUSize": 9000, "AdapterNodeName": "VTR4150-ADAPT-01"},
                      {"adapter": "1", "MTUSize": 3000, "BufferCount": 32}]})",
     {}, EXIT_OK, {"2:MTUSize=9000", "2:AdapterNodeName", "1:MTUSize=3000", "1:BufferCount=32", "1:AdapterNodeName"},
     nullptr},
    {"AtItsPlaceInTheFile", R"({"adapters": [{"adapter": "2", "MTUSize": 3000}, {"adapter": "*", "MTUSize": 9000}]})",
     {}, EXIT_OK, {"2:MTUSize=3000", "1:MTUSize=9000"}, nullptr},
    {"OwnEntryAlreadyHeld", R"({"adapters": [{"adapter": "*", "MTUSize": 9000}, {"adapter": "2", "MTUSize": 1500}]})",
     {}, EXIT_OK, {"1:MTUSize=9000"}, nullptr},
    {"MergedSetFailsACheck",
     R"({"adapters": [{"adapter": "*", "BufferSize": 512}, {"adapter": "2", "MTUSize": 12000}]})", {},
     EXIT_CHECK_FAILED, {},
     "vtnetctl: adapter 2: Must select larger Buffer Size for specified MTU Size: MTUSize 12000 "
     "(given) needs BufferSize at least 522; BufferSize is 512 (given). Nothing was written on any adapter."},
    {"NamedAdapterStillNeeded", R"({"adapters": [{"adapter": "*", "MTUSize": 9000}, {"adapter": "3"}]})", {},
     EXIT_NOT_READABLE, {}, "vtnetctl: adapter 3 is not configured on this computer (no key"},
    {"UnopenableKeyIsAnAdapter", R"({"adapters": [{"adapter": "*", "MTUSize": 9000}]})", {'3'}, EXIT_NOT_READABLE, {},
     "vtnetctl: cannot open HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET3\\Parameters: error 5"},
    {"NoAdapterAtAll", R"({"adapters": [{"adapter": "*", "MTUSize": 9000}]})", {' '}, EXIT_NOT_READABLE, {},
     "vtnetctl: fleet.json names every adapter (\"*\") and no other, and this computer has none (no key "
     "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters, nor for adapters 2 to 9); nothing was "
     "written: error 2"},
};

class EveryAdapterTest : public ConsoleDesiredTest, public ::testing::WithParamInterface<EveryAdapterCase> {
protected:
    std::vector<std::string> WrittenValues() const
    {
        std::vector<std::string> values;
        for (const auto& write : platform.registry.Writes()) {
            std::string str = write.strPath.substr(write.strPath.find("VTR41NET") + 8, 1) + ":" + write.strName;
            if (write.value.lType == VALUE_TYPE_DWORD)
                str += "=" + std::to_string(write.value.abData[0] | write.value.abData[1] << 8 |
                                            write.value.abData[2] << 16 | write.value.abData[3] << 24);
            values.push_back(str);
        }
        return values;
    }
};

TEST_P(EveryAdapterTest, NamesEachAdapterThereIs)
{
    const EveryAdapterCase& every = GetParam();
    for (char cKey : every.extraKeys) {
        if (cKey == ' ') {
            platform.registry = MemoryRegistry{};
            continue;
        }
        StoreSampleAdapter(platform.registry, cKey);
        platform.registry.DenyAccess(ParametersPath(cKey));
    }
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    const ToolRun test = Run({"test", FILE_NAME}, every.strFile);
    EXPECT_EQ(test.nExit, every.nExit == EXIT_OK && !every.written.empty() ? EXIT_DIFFERS : every.nExit)
        << test.strErr;
    const ToolRun apply = Run({"apply", FILE_NAME}, every.strFile);
    EXPECT_EQ(apply.nExit, every.nExit) << apply.strErr;
    EXPECT_EQ(WrittenValues(), every.written);
    EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);
    for (const ToolRun& run : {test, apply}) {
        if (every.pszError == nullptr) {
            EXPECT_EQ(run.strErr, "");
            continue;
        }
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(every.pszError), std::string::npos) << run.strErr;
    }
    if (every.nExit != EXIT_OK) {
        EXPECT_EQ(platform.registry.KeysNow(), before);
        return;
    }
    const ToolRun again = Run({"test", FILE_NAME}, every.strFile);
    EXPECT_EQ(again.nExit, EXIT_OK) << again.strOut;
}

INSTANTIATE_TEST_SUITE_P(Console, EveryAdapterTest, ::testing::ValuesIn(EVERY_ADAPTER_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// check FILE: each entry merged as apply merges it, the defaults for the
// rest, judged without a registry.
struct CheckFileCase {
    const char* pszName;
    std::string strFile;
    int nExit;
    std::string strOut;
    std::string strErr;
};

const CheckFileCase CHECK_FILES[] = {
    {"EveryAdapterAlone", R"({"adapters": [{"adapter": "*", "MTUSize": 9000}]})", EXIT_OK,
     "Adapter * (every adapter): the values pass every check: MTUSize=9000, BufferCount=32, BufferSize=4096, "
     "HeaderSplitSize=0, AdapterNodeName=\"\"\r\n",
     ""},
    {"EachEntryMergedWithEveryAdapter",
     R"({"adapters": [{"adapter": "2", "MTUSize": 12000}, {"adapter": "*", "BufferSize": 512},
                      {"adapter": "1", "AdapterNodeName": "VTR4150-ADAPT-01", "BufferSize": 1024}]})",
     EXIT_CHECK_FAILED,
     "Adapter * (every other adapter): the values pass every check: MTUSize=8192, BufferCount=32, BufferSize=512, "
     "HeaderSplitSize=0, AdapterNodeName=\"\"\r\n"
     "Adapter 1: the values pass every check: MTUSize=8192, BufferCount=32, BufferSize=1024, HeaderSplitSize=0, "
     "AdapterNodeName=\"VTR4150-ADAPT-01\"\r\n",
     "vtnetctl: adapter 2: Must select larger Buffer Size for specified MTU Size: MTUSize 12000 (given) needs "
     "BufferSize at least 522; BufferSize is 512 (given).\r\n"},
    {"DefaultsForWhatNoEntryGives", R"({"adapters": [{"adapter": "3", "HeaderSplitSize": 4096}]})", EXIT_CHECK_FAILED,
     "",
     "vtnetctl: adapter 3: Header Split Size out of range (must be at least 24 and < Buffer Size): HeaderSplitSize "
     "4096 (given) must be 0, or 24 to 4095 with BufferSize 4096 (default).\r\n"},
    {"EachValuesRange",
     R"({"adapters": [{"adapter": "1", "BufferCount": 129}, {"adapter": "*", "MTUSize": 139}]})", EXIT_CHECK_FAILED,
     "",
     "vtnetctl: adapter 1: MTU Size parameter out of range: MTUSize 139 (given) must be 140 to 65280.\r\n"
     "vtnetctl: adapter *: MTU Size parameter out of range: MTUSize 139 (given) must be 140 to 65280.\r\n"},
    {"Malformed", R"({"adapters": [{"adapter": "*"}, {"adapter": "*"}]})", EXIT_USAGE, "",
     "vtnetctl: fleet.json: line 1, column 45 (adapters[1].adapter): expected each adapter once, found \"*\", "
     "already given in adapters[0]\r\n"},
    {"NoAdapter", R"({"adapters": []})", EXIT_USAGE, "",
     "vtnetctl: fleet.json: names no adapter (a desired-state file names 1 to 9); nothing was read or written\r\n"},
};

class CheckFileTest : public ConsoleDesiredTest, public ::testing::WithParamInterface<CheckFileCase> {};

TEST_P(CheckFileTest, JudgesEachEntryAsApplyMergesIt)
{
    for (const char* pszFile : {FILE_NAME, "-"}) {
        platform.files["-"] = GetParam().strFile;
        const ToolRun run = Run({"check", pszFile}, GetParam().strFile);
        EXPECT_EQ(run.nExit, GetParam().nExit) << run.strErr;
        EXPECT_EQ(run.strOut, GetParam().strOut);
        std::string strErr = GetParam().strErr;
        if (pszFile[0] == '-' && strErr.find(FILE_NAME) != std::string::npos)
            strErr.replace(strErr.find(FILE_NAME), std::string(FILE_NAME).size(), "-");
        EXPECT_EQ(run.strErr, strErr);
    }
    EXPECT_TRUE(platform.connectedComputers.empty());
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
}

INSTANTIATE_TEST_SUITE_P(Console, CheckFileTest, ::testing::ValuesIn(CHECK_FILES),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ConsoleDesiredTest, AFailedWriteOnTheSecondAdapterPutsBackTheFirst)
{
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    platform.registry.RemoveValue(ParametersPath('1'), "BufferCount");
    const MemoryRegistry::Keys withAbsent = platform.registry.KeysNow();
    ASSERT_NE(withAbsent, before);
    platform.registry.FailWrites("BufferSize", 1450);
    const ToolRun run = Run({"apply", FILE_NAME}, TWO_ADAPTERS);
    EXPECT_EQ(run.nExit, EXIT_WRITE_RESTORED);
    EXPECT_NE(run.strErr.find("vtnetctl: writing BufferSize under HKLM\\" + ParametersPath('2') + " failed: error 1450"),
              std::string::npos)
        << run.strErr;
    EXPECT_NE(run.strErr.find("every value written before it, on every adapter, was put back"), std::string::npos);
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"1:MTUSize", "1:BufferCount", "1:AdapterNodeName",
                                                        "1:AdapterNodeName", "1:-BufferCount", "1:MTUSize"}));
    EXPECT_EQ(platform.registry.KeysNow(), withAbsent);

    platform.registry.FailNthChange(5, 21);
    const ToolRun left = Run({"apply", FILE_NAME}, TWO_ADAPTERS);
    EXPECT_EQ(left.nExit, EXIT_WRITE_LEFT);
    EXPECT_NE(left.strErr.find("vtnetctl: putting back AdapterNodeName under HKLM\\" + ParametersPath('1') +
                               " failed, so it is left changed: error 21"),
              std::string::npos)
        << left.strErr;
}

// A write that fails after the server made it, as Remote Registry can answer
// with RPC_S_CALL_FAILED (1726), is put back with every earlier adapter's.
TEST_F(ConsoleDesiredTest, AWriteMadeBeforeItFailedIsPutBackWithTheEarlierAdapters)
{
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    // 1:MTUSize, 1:AdapterNodeName, then 2:BufferSize, made and answered with 1726.
    platform.registry.FailNthChangeAfterMaking(3, 1726);
    const ToolRun run = Run({"apply", FILE_NAME, "--json"}, TWO_ADAPTERS);
    EXPECT_EQ(run.nExit, EXIT_WRITE_RESTORED) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr, "vtnetctl: writing BufferSize under HKLM\\" + ParametersPath('2') +
                              " failed: error 1726: message 1726.\r\n"
                              "vtnetctl: BufferSize did not read back as it was after the failed write, so it was put "
                              "back as it was too\r\n"
                              "vtnetctl: every value written before it, on every adapter, was put back as it was\r\n");
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"1:MTUSize", "1:AdapterNodeName", "2:BufferSize",
                                                        "2:BufferSize", "1:AdapterNodeName", "1:MTUSize"}));
    EXPECT_EQ(platform.registry.KeysNow(), before);

    // DSC's set says the same in its one line.
    platform.registry.FailNthChangeAfterMaking(1, 1726);
    platform.files["-"] = R"({"adapter": "2", "BufferSize": 4096})";
    const ToolRun dsc = RunTool(platform, {"dsc", "set"});
    EXPECT_EQ(dsc.nExit, EXIT_WRITE_RESTORED);
    EXPECT_NE(dsc.strErr.find("error 1726: message 1726. BufferSize did not read back as it was after the failed "
                              "write, so it was put back as it was too nothing had been written before it\"}"),
              std::string::npos)
        << dsc.strErr;
    EXPECT_EQ(platform.registry.KeysNow(), before);
}

// Putting back an earlier adapter's values is judged by reading each back,
// whatever the call was answered.
TEST_F(ConsoleDesiredTest, AnEarlierAdaptersPutBackIsWhatTheValueReadsBackAs)
{
    struct Case {
        const char* pszName;
        int nChange;             // after 1:MTUSize, 1:AdapterNodeName, 2:BufferSize (refused):
                                 // 4 1:AdapterNodeName, 5 1:MTUSize
        uint32_t lCode;
        bool bMade;              // the change made before the code comes back
        int nExit;
        std::string strPutBack;  // the line of standard error between the failed write's and the last
    };
    const std::string strKey = "HKLM\\" + ParametersPath('1');
    const Case cases[] = {
        {"DeleteAnsweredNotThere", 5, RESULT_FILE_NOT_FOUND, false, EXIT_WRITE_LEFT,
         "vtnetctl: putting back MTUSize under " + strKey + " failed, so it is left changed: error 2: message 2.\r\n"},
        {"DeleteMadeThenFailed", 5, 1726, true, EXIT_WRITE_RESTORED,
         "vtnetctl: putting back MTUSize under " + strKey +
             " failed, but it reads back as it was, so it is put back: error 1726: message 1726.\r\n"},
        {"WriteAnsweredAsDone", 4, RESULT_SUCCESS, false, EXIT_WRITE_LEFT,
         "vtnetctl: putting back AdapterNodeName under " + strKey +
             " was answered as done, but it does not read back as it was, so it is left changed\r\n"},
        {"WriteMadeThenFailed", 4, 1726, true, EXIT_WRITE_RESTORED,
         "vtnetctl: putting back AdapterNodeName under " + strKey +
             " failed, but it reads back as it was, so it is put back: error 1726: message 1726.\r\n"},
    };
    const std::string strFailed =
        "vtnetctl: writing BufferSize under HKLM\\" + ParametersPath('2') + " failed: error 1450: message 1450.\r\n";
    const std::string strRestored = "vtnetctl: every value written before it, on every adapter, was put back as it was\r\n";
    // MTUSize is absent, so that putting it back deletes it again.
    platform.registry.RemoveValue(ParametersPath('1'), "MTUSize");
    platform.registry.FailWrites("BufferSize", 1450);
    const MemoryRegistry start = platform.registry;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        platform.registry = start;
        if (c.bMade)
            platform.registry.FailNthChangeAfterMaking(c.nChange, c.lCode);
        else
            platform.registry.FailNthChange(c.nChange, c.lCode);
        const ToolRun run = Run({"apply", FILE_NAME}, TWO_ADAPTERS);
        EXPECT_EQ(run.nExit, c.nExit);
        EXPECT_EQ(run.strErr, strFailed + c.strPutBack + (c.nExit == EXIT_WRITE_RESTORED ? strRestored : ""));
        EXPECT_EQ(platform.registry.KeysNow() == start.KeysNow(), c.nExit == EXIT_WRITE_RESTORED);
    }
}

TEST_F(ConsoleDesiredTest, CaptureOnOneRegistryThenApplyOnAnotherMakesThemEqual)
{
    platform.registry.SetDword(ParametersPath('2'), "MTUSize", 9000);
    platform.registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 4096);
    const ToolRun capture = RunTool(platform, {"capture"});
    EXPECT_EQ(capture.nExit, EXIT_OK);
    EXPECT_EQ(capture.strOut.rfind("{\"adapters\":[{\"adapter\":\"1\",\"MTUSize\":1500,\"BufferCount\":64,"
                                   "\"BufferSize\":2048,\"HeaderSplitSize\":128,\"AdapterNodeName\":\"NODE-0123456789A\"},"
                                   "{\"adapter\":\"2\",\"MTUSize\":9000,",
                                   0),
              0u)
        << capture.strOut;
    EXPECT_EQ(capture.strErr, "vtnetctl: warning: adapter 2 is captured as it is, though it fails a check: "
                              "Header Split Size out of range (must be at least 24 and < Buffer Size)\r\n");
    EXPECT_EQ(Run({"apply", FILE_NAME}, capture.strOut).nExit, EXIT_CHECK_FAILED);

    platform.registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 0);
    const std::string strFile = RunTool(platform, {"capture", "-2", "-1"}).strOut;
    EXPECT_EQ(strFile.find("{\"adapters\":[{\"adapter\":\"2\","), 0u) << strFile;
    FakeConsolePlatform other;
    other.registry.AddKey(ParametersPath('1'));
    StoreSampleAdapter(other.registry, '2');
    other.files[FILE_NAME] = strFile;
    EXPECT_EQ(RunTool(other, {"apply", FILE_NAME}).nExit, EXIT_OK);
    EXPECT_EQ(other.registry.KeysNow(), platform.registry.KeysNow());
    EXPECT_EQ(RunTool(platform, {"apply", FILE_NAME, "--json"}).strOut.find("\"changed\":true"), std::string::npos);

    const ToolRun missing = RunTool(platform, {"capture", "-5"});
    EXPECT_EQ(missing.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(missing.strOut, "");
}

// A number whose 4 bytes are of another type is not the number it reads as.
TEST_F(ConsoleDesiredTest, JsonSaysANumberOfAnotherTypeIsNotStoredAsRead)
{
    platform.registry.SetValue(ParametersPath('2'), "BufferCount", VALUE_TYPE_SZ, {'6', '4', 0, 0});
    const std::string strFile = R"({"adapters": [{"adapter": "2", "BufferCount": 64}]})";
    const std::string strOld = "\"BufferCount\":{\"old\":" + std::to_string(0x3436) + ",\"stored\":false,";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"test", FILE_NAME, "--json"},
                                                 {"set", "-2", "BufferCount=64", "--what-if", "--json"},
                                                 {"reset", "-2", "BufferCount", "--what-if", "--json"}}) {
        const ToolRun run = Run(args, strFile);
        EXPECT_NE(run.strOut.find(strOld), std::string::npos) << args[0] << ": " << run.strOut << run.strErr;
    }
    const ToolRun show = Run({"show", "-2", "--json"}, strFile);
    EXPECT_NE(show.strOut.find("\"BufferCount\":{\"value\":13366,\"stored\":false,\"type\":\"REG_SZ\","),
              std::string::npos)
        << show.strOut;
}

// Each old value says whether the registry holds it, so that an absent value
// written with its default explains itself.
TEST_F(ConsoleDesiredTest, JsonSaysWhetherEachOldValueIsStored)
{
    const std::string strFile = R"({"adapters": [{"adapter": "2"}]})";
    const std::vector<std::string> runs[] = {
        {"test", FILE_NAME, "--json"}, {"apply", FILE_NAME, "--json"}, {"set", "-2", "MTUSize=1500", "--json"}};
    for (const std::vector<std::string>& args : runs) {
        // Absent again after the apply before.
        platform.registry.RemoveValue(ParametersPath('2'), "HeaderSplitSize");
        const ToolRun run = Run(args, strFile);
        EXPECT_NE(run.strOut.find("\"MTUSize\":{\"old\":1500,\"stored\":true,\"new\":1500,\"changed\":false}"),
                  std::string::npos)
            << args[0] << ": " << run.strOut << run.strErr;
        EXPECT_NE(run.strOut.find("\"HeaderSplitSize\":{\"old\":0,\"stored\":false,\"new\":0,\"changed\":true}"),
                  std::string::npos)
            << run.strOut;
    }
}

// What capture, dsc get and dsc test's state make of one value of adapter 2
// stored otherwise than a save stores it: a value that cannot be given
// exactly is left out, with a warning naming it and why; an absent one is
// given its default, with a warning that apply will store it; a number held
// readably in another form is given as that number, without a warning.
struct CaptureCase {
    const char* pszName;
    const char* pszValue;
    std::optional<MemoryRegistry::Value> stored;  // absent without one
    const char* pszEntry;                         // adapter 2's entry in the file
    const char* pszWarning;                       // standard error
    int nApplyExit;                               // of the captured file at once
    std::optional<MemoryRegistry::Value> written;  // what that apply stores, if anything
};

const MemoryRegistry::Value DWORD_0{VALUE_TYPE_DWORD, {0, 0, 0, 0}};
const MemoryRegistry::Value DWORD_64{VALUE_TYPE_DWORD, {64, 0, 0, 0}};
constexpr uint32_t VALUE_TYPE_QWORD = 11;
constexpr uint32_t VALUE_TYPE_DWORD_BIG_ENDIAN = 5;

std::vector<unsigned char> Bytes(const std::string& strBytes)
{
    return std::vector<unsigned char>(strBytes.begin(), strBytes.end());
}

const CaptureCase CAPTURES[] = {
    {"QwordNumber", "MTUSize", MemoryRegistry::Value{VALUE_TYPE_QWORD, {0xdc, 0x05, 0, 0, 0, 0, 0, 0}},
     R"({"adapter":"2","BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128,"AdapterNodeName":"NODE-0123456789A"})",
     "vtnetctl: warning: adapter 2: MTUSize is left out, since it cannot be given as stored: wrong size\r\n",
     EXIT_CHECK_FAILED, std::nullopt},
    {"NameWithoutTerminator", "AdapterNodeName",
     MemoryRegistry::Value{VALUE_TYPE_SZ, std::vector<unsigned char>(NODE_NAME_SIZE, 'N')},
     R"({"adapter":"2","MTUSize":1500,"BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128})",
     "vtnetctl: warning: adapter 2: AdapterNodeName is left out, since it cannot be given as stored: no terminator\r\n",
     EXIT_CHECK_FAILED, std::nullopt},
    {"Absent", "HeaderSplitSize", std::nullopt,
     R"({"adapter":"2","MTUSize":1500,"BufferCount":64,"BufferSize":2048,"HeaderSplitSize":0,)"
     R"("AdapterNodeName":"NODE-0123456789A"})",
     "vtnetctl: warning: adapter 2: HeaderSplitSize is absent: apply stores its default, 0, the value the checks "
     "used, which the file gives\r\n",
     EXIT_OK, DWORD_0},
    {"NameWithASecondString", "AdapterNodeName",
     MemoryRegistry::Value{VALUE_TYPE_MULTI_SZ, Bytes(std::string("NODE-0123456789A\0B\0\0", 20))},
     R"({"adapter":"2","MTUSize":1500,"BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128})",
     "vtnetctl: warning: adapter 2: AdapterNodeName is left out, since it cannot be given as stored: more after "
     "its end\r\n",
     EXIT_CHECK_FAILED, std::nullopt},
    {"NumberBigEndian", "MTUSize", MemoryRegistry::Value{VALUE_TYPE_DWORD_BIG_ENDIAN, {0xdc, 0x05, 0, 0}},
     R"({"adapter":"2","BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128,"AdapterNodeName":"NODE-0123456789A"})",
     "vtnetctl: warning: adapter 2: MTUSize is left out, since it cannot be given as stored: not a number type\r\n",
     EXIT_CHECK_FAILED, std::nullopt},
    {"NameAsBinary", "AdapterNodeName", MemoryRegistry::Value{VALUE_TYPE_BINARY, Bytes(std::string("NODE-0123456789A\0", 17))},
     R"({"adapter":"2","MTUSize":1500,"BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128})",
     "vtnetctl: warning: adapter 2: AdapterNodeName is left out, since it cannot be given as stored: not a string "
     "type\r\n",
     EXIT_CHECK_FAILED, std::nullopt},
    {"NumberAsBinary", "BufferCount", MemoryRegistry::Value{VALUE_TYPE_BINARY, {64, 0, 0, 0}},
     R"({"adapter":"2","MTUSize":1500,"BufferCount":64,"BufferSize":2048,"HeaderSplitSize":128,)"
     R"("AdapterNodeName":"NODE-0123456789A"})",
     "", EXIT_OK, DWORD_64},
};

class CaptureFormTest : public ConsoleDesiredTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureFormTest, GivesOnlyWhatTheRegistryHolds)
{
    const CaptureCase& c = GetParam();
    if (c.stored)
        platform.registry.SetValue(ParametersPath('2'), c.pszValue, c.stored->lType, c.stored->abData);
    else
        platform.registry.RemoveValue(ParametersPath('2'), c.pszValue);
    const MemoryRegistry::Keys before = platform.registry.KeysNow();

    const ToolRun capture = RunTool(platform, {"capture", "-2"});
    EXPECT_EQ(capture.nExit, EXIT_OK);
    EXPECT_EQ(capture.strOut, std::string("{\"adapters\":[") + c.pszEntry + "]}\r\n");
    EXPECT_EQ(capture.strErr, c.pszWarning);

    platform.files["-"] = R"({"adapter": "2"})";
    const ToolRun get = RunTool(platform, {"dsc", "get"});
    EXPECT_EQ(get.strOut, std::string(c.pszEntry) + "\r\n");
    // What capture warns of a value left out, get says as the engine's warning.
    const std::string strWarning = c.pszWarning;
    const std::string strStart = "vtnetctl: warning: ";
    const bool bLeftOut = strWarning.find(" is left out") != std::string::npos;
    EXPECT_EQ(get.strErr, bLeftOut ? "{\"warn\":\"" + strWarning.substr(strStart.size(), strWarning.size() - strStart.size() - 2) +
                                         "\"}\r\n"
                                   : "");
    // A test that names the values that cannot be read, so that it is not refused.
    platform.files["-"] = R"({"adapter": "2", "MTUSize": 1500, "AdapterNodeName": "NODE-0123456789A"})";
    const ToolRun test = RunTool(platform, {"dsc", "test"});
    const std::string strEntry = c.pszEntry;
    EXPECT_EQ(test.strOut.substr(0, test.strOut.find("\r\n")),
              strEntry.substr(0, strEntry.size() - 1) + ",\"_inDesiredState\":false}");

    const ToolRun apply = Run({"apply", FILE_NAME}, capture.strOut);
    EXPECT_EQ(apply.nExit, c.nApplyExit) << apply.strErr;
    MemoryRegistry::Keys expected = before;
    if (c.written)
        expected[ParametersPath('2')][c.pszValue] = *c.written;
    EXPECT_EQ(platform.registry.KeysNow(), expected);
    EXPECT_EQ(platform.registry.Writes().size(), c.written ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Console, CaptureFormTest, ::testing::ValuesIn(CAPTURES),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace

namespace {

// The DSC resource's operations: one instance in, JSON Lines out, a failure
// as one JSON line on standard error and nothing on standard output.
class ConsoleDscTest : public ConsoleDesiredTest {
protected:
    ToolRun Dsc(const char* pszOperation, const std::string& strInstance)
    {
        platform.files["-"] = strInstance;
        return RunTool(platform, {"dsc", pszOperation});
    }
};

TEST_F(ConsoleDscTest, TestThenSetThenTestAgain)
{
    const std::string strInstance = R"({"adapter": "2", "MTUSize": 9000, "BufferCount": 64})";
    const ToolRun get = Dsc("get", strInstance);
    EXPECT_EQ(get.nExit, EXIT_OK) << get.strErr;
    EXPECT_EQ(get.strOut, "{\"adapter\":\"2\",\"MTUSize\":1500,\"BufferCount\":64,\"BufferSize\":2048,"
                          "\"HeaderSplitSize\":128,\"AdapterNodeName\":\"NODE-0123456789A\"}\r\n");

    const ToolRun test = Dsc("test", strInstance);
    EXPECT_EQ(test.nExit, EXIT_OK);
    EXPECT_NE(test.strOut.find("\"AdapterNodeName\":\"NODE-0123456789A\",\"_inDesiredState\":false}\r\n"
                               "[\"MTUSize\"]\r\n"),
              std::string::npos)
        << test.strOut;
    // What-if through set, and the older engines' whatif: the state set would
    // leave, with its messages.
    const std::string strLeft = "{\"adapter\":\"2\",\"MTUSize\":9000,\"BufferCount\":64,\"BufferSize\":2048,"
                                "\"HeaderSplitSize\":128,\"AdapterNodeName\":\"NODE-0123456789A\","
                                "\"_restartRequired\":[{\"system\":\"THIS-PC\"}]";
    const std::string strNames = "\r\n[\"MTUSize\"]\r\n";
    const ToolRun whatIf = Dsc("whatif", strInstance);
    EXPECT_EQ(whatIf.strOut, strLeft + ",\"_metadata\":{\"whatIf\":[\"adapter 2 (HKLM\\\\SYSTEM\\\\CurrentControlSet"
                                       "\\\\Services\\\\VTR41NET2\\\\Parameters): set would write MTUSize 1500 -> 9000\"]}}" +
                                 strNames);
    platform.files["-"] = strInstance;
    const ToolRun setWhatIf = RunTool(platform, {"dsc", "set", "--what-if"});
    EXPECT_EQ(setWhatIf.nExit, EXIT_OK) << setWhatIf.strErr;
    EXPECT_EQ(setWhatIf.strOut, whatIf.strOut);
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_TRUE(platform.lockEvents.empty()) << "what-if takes no lock";

    const ToolRun set = Dsc("set", strInstance);
    EXPECT_EQ(set.nExit, EXIT_OK) << set.strErr;
    EXPECT_EQ(set.strOut, strLeft + "}" + strNames);
    EXPECT_EQ(set.strErr, "") << "what set wrote is an info line, below the default level";
    EXPECT_EQ(WrittenNames(), std::vector<std::string>{"2:MTUSize"});
    EXPECT_NE(Dsc("test", strInstance).strOut.find("\"_inDesiredState\":true}\r\n[]\r\n"), std::string::npos);
    const ToolRun again = Dsc("set", strInstance);
    EXPECT_EQ(again.strOut.find("_restartRequired"), std::string::npos) << again.strOut;
    EXPECT_EQ(platform.registry.Writes().size(), 1u);

    const ToolRun exported = Dsc("export", "not read");
    EXPECT_EQ(exported.nExit, EXIT_OK);
    EXPECT_EQ(exported.strOut.rfind("{\"adapter\":\"1\",\"MTUSize\":1500,", 0), 0u) << exported.strOut;
    EXPECT_NE(exported.strOut.find("\r\n{\"adapter\":\"2\",\"MTUSize\":9000,"), std::string::npos);
}

TEST_F(ConsoleDscTest, FailuresAreOneJsonErrorLine)
{
    struct Case {
        const char* pszOperation;
        std::string strInstance;
        int nExit;
        const char* pszError;
    };
    const Case cases[] = {
        {"get", "not json", EXIT_USAGE, "{\"error\":\"the instance: line 1, column 2: expected a value"},
        {"test", R"({"MTUSize": 9000})", EXIT_USAGE, "the member \\\"adapter\\\""},
        {"set", R"({"adapter": "2", "Speed": 1})", EXIT_USAGE, "found \\\"Speed\\\""},
        {"set", R"({"adapter": "2", "HeaderSplitSize": 4096})", EXIT_CHECK_FAILED,
         "{\"error\":\"Header Split Size out of range (must be at least 24 and < Buffer Size): HeaderSplitSize 4096 "
         "(given) must be 0, or 24 to 4095 with BufferSize 4096 (default). Nothing was written.\"}\r\n"},
        {"get", R"({"adapter": "4"})", EXIT_NOT_READABLE, "{\"error\":\"adapter 4 is not configured"},
        {"set", R"({"adapter": "*", "MTUSize": 9000})", EXIT_USAGE,
         "expected an adapter \\\"1\\\" to \\\"9\\\", found \\\"*\\\""},
    };
    for (const Case& c : cases) {
        const ToolRun run = Dsc(c.pszOperation, c.strInstance);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr.rfind("{\"error\":\"", 0), 0u) << run.strErr;
        EXPECT_NE(run.strErr.find(c.pszError), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find("\r\n"), run.strErr.size() - 2) << run.strErr;
    }

    platform.registry.FailWrites("MTUSize", 1450);
    const ToolRun failed = Dsc("set", R"({"adapter": "1", "MTUSize": 9000})");
    EXPECT_EQ(failed.nExit, EXIT_WRITE_RESTORED);
    EXPECT_EQ(failed.strErr, "{\"error\":\"writing MTUSize under HKLM\\\\" + std::string("SYSTEM\\\\CurrentControlSet"
                             "\\\\Services\\\\VTR41NET1\\\\Parameters failed: error 1450: message 1450. nothing had been "
                             "written before it\"}\r\n"));
    EXPECT_TRUE(platform.registry.Writes().empty());
}

// With nothing piped in, standard input is the console, and reading it would
// wait for an end that never comes: refused at once, the registry untouched.
TEST_F(ConsoleDscTest, AnInstanceIsNeverAwaitedOnAConsole)
{
    platform.bInputIsConsole = true;
    for (const char* pszOperation : {"get", "test", "set", "whatif"}) {
        const ToolRun run = Dsc(pszOperation, R"({"adapter": "1", "MTUSize": 9000})");
        EXPECT_EQ(run.nExit, EXIT_USAGE) << pszOperation;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, "{\"error\":\"the instance is read from standard input, which is a console here: "
                              "pipe it in, as DSC does; nothing was read or written\"}\r\n");
    }
    EXPECT_TRUE(platform.connectedComputers.empty());
    // export reads no instance.
    EXPECT_EQ(Dsc("export", "").nExit, EXIT_OK);
}

}  // namespace
