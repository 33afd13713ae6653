// A node name held in UTF-16 that the ANSI code page cannot hold reads as
// another, with '?' in its place: no command writes that over it unless it
// names the value, and a command that names it replaces it. What a string
// reads as, and whether it reads exactly, is the same whether it was read
// once, as held, or a second time in the ANSI code page, and the second read
// is made only where the held string alone cannot tell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "fleet.json";
const std::u16string NAME_BEYOND = u"NODE-\u0416\u0416\u0416-0123456";

class ConsoleHeldTextTest : public ::testing::Test {
protected:
    // Adapters 1 and 2 as a save leaves them, adapter 1's name then stored
    // beyond the code page; "Bind" names adapter 1.
    void SetUp() override
    {
        platform.registry.bHoldsUtf16 = true;
        StoreSampleAdapter(platform.registry, '1');
        StoreSampleAdapter(platform.registry, '2');
        platform.registry.SetWideString(ParametersPath('1'), "AdapterNodeName", NAME_BEYOND);
        platform.registry.SetWritten(LINKAGE_PATH_TEXT, "Bind", VALUE_TYPE_MULTI_SZ, BindData('1'));
    }

    ToolRun Run(const std::vector<std::string>& args, const std::string& strInput = "")
    {
        platform.files[FILE_NAME] = strInput;
        platform.files["-"] = strInput;
        return RunTool(platform, args);
    }

    FakeConsolePlatform platform;
};

struct HeldTextCommand {
    std::vector<std::string> args;
    std::string strInput;  // the file, or the DSC instance
};

TEST_F(ConsoleHeldTextTest, ACommandThatLeavesTheNameOutIsRefusedAndWritesNothing)
{
    const std::string strOnBoth =
        R"({"adapters": [{"adapter": "2", "MTUSize": 9000}, {"adapter": "1", "MTUSize": 9000}]})";
    const HeldTextCommand refused[] = {
        {{"set", "-1", "MTUSize=9000"}, ""},
        {{"set", "MTUSize=9000", "--what-if", "--json"}, ""},
        {{"reset", "-1", "MTUSize"}, ""},
        {{"apply", FILE_NAME}, strOnBoth},
        {{"dsc", "set"}, R"({"adapter": "1", "BufferCount": 32})"},
    };
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    // After the key, which DSC's JSON line gives with its backslashes escaped.
    const std::string strHow = "Parameters is stored as REG_SZ with characters beyond the ANSI code page, so only "
                               "what it reads as could be written over it: name it to replace it, as in "
                               "AdapterNodeName=... or 'vtnetctl reset -1 AdapterNodeName'. Nothing was written";
    for (const HeldTextCommand& command : refused) {
        SCOPED_TRACE(command.args[0]);
        const ToolRun run = Run(command.args, command.strInput);
        EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr.find("\r\n"), run.strErr.size() - 2) << "one line: " << run.strErr;
        EXPECT_NE(run.strErr.find(strHow), std::string::npos) << run.strErr;
    }
    EXPECT_NE(Run(refused[3].args, strOnBoth).strErr.find("adapter 1: AdapterNodeName under"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.KeysNow(), before);
}

TEST_F(ConsoleHeldTextTest, ACommandThatNamesTheNameReplacesIt)
{
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    struct Case {
        HeldTextCommand command;
        std::u16string wstrHeld;  // the name held afterwards
    };
    const Case cases[] = {
        {{{"set", "-1", "MTUSize=9000", "AdapterNodeName=VTR4150-ADAPT-01"}, ""}, u"VTR4150-ADAPT-01"},
        {{{"reset", "-1", "AdapterNodeName"}, ""}, u""},
        {{{"apply", FILE_NAME}, R"({"adapters": [{"adapter": "1", "AdapterNodeName": "VTR4150-ADAPT-01"}]})"},
         u"VTR4150-ADAPT-01"},
        // What it reads as is another name, and written it is held so.
        {{{"dsc", "set"}, R"({"adapter": "1", "AdapterNodeName": "NODE-???-0123456"})"}, u"NODE-\?\?\?-0123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.args[0]);
        platform.registry.SetWideString(ParametersPath('1'), "AdapterNodeName", NAME_BEYOND);
        const ToolRun run = Run(c.command.args, c.command.strInput);
        EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
        const MemoryRegistry::Value* pName = platform.registry.Find(ParametersPath('1'), "AdapterNodeName");
        ASSERT_NE(pName, nullptr);
        EXPECT_EQ(pName->abData, Utf16Bytes(c.wstrHeld));
        // Written as a save writes it, nothing else on any adapter.
        EXPECT_EQ(platform.registry.Writes().back().strName, "AdapterNodeName");
        EXPECT_EQ(platform.registry.KeysNow().at(ParametersPath('2')), before.at(ParametersPath('2')));
    }
    // Now read exactly, it no longer stands in the way.
    EXPECT_EQ(Run({"set", "-1", "MTUSize=1500"}).nExit, EXIT_OK);
}

// JSON is UTF-8 and holds any name: every document gives the name as held,
// and says that the code page cannot hold it.
TEST_F(ConsoleHeldTextTest, EveryJsonGivesTheNameAsHeld)
{
    const std::string strFile = R"({"adapters": [{"adapter": "1", "AdapterNodeName": "VTR4150-ADAPT-01"}]})";
    const HeldTextCommand commands[] = {
        {{"show", "-1", "--json"}, ""},
        {{"list", "--json"}, ""},
        {{"set", "-1", "AdapterNodeName=VTR4150-ADAPT-01", "--what-if", "--json"}, ""},
        {{"reset", "-1", "AdapterNodeName", "--what-if", "--json"}, ""},
        {{"test", FILE_NAME, "--json"}, strFile},
        {{"apply", FILE_NAME, "--json"}, strFile},
    };
    for (const HeldTextCommand& command : commands) {
        SCOPED_TRACE(command.args[0]);
        platform.registry.SetWideString(ParametersPath('1'), "AdapterNodeName", NAME_BEYOND);
        const ToolRun run = Run(command.args, command.strInput);
        EXPECT_NE(run.strOut.find("\"NODE-\xd0\x96\xd0\x96\xd0\x96-0123456\",\"stored\":true,"
                                  "\"beyondCodePage\":true"),
                  std::string::npos)
            << run.strOut << run.strErr;
        EXPECT_EQ(run.strOut.find('?'), std::string::npos) << run.strOut;
    }
    // Written over, it is within the code page again.
    EXPECT_NE(Run({"show", "-1", "--json"})
                  .strOut.find("\"VTR4150-ADAPT-01\",\"stored\":true,\"beyondCodePage\":false"),
              std::string::npos);
}

struct HeldNameCase {
    const char* pszName;
    bool bHoldsUtf16;
    MemoryRegistry::Value held;
    const char* pszJson;  // how show --json gives its value and problem
    bool bAnsiRead;       // whether the name took a read in the ANSI code page
};

std::vector<unsigned char> Bytes(const std::string& strText)
{
    return std::vector<unsigned char>(strText.c_str(), strText.c_str() + strText.size() + 1);
}

std::vector<unsigned char> OddSize()
{
    std::vector<unsigned char> abHeld = Utf16Bytes(u"NODE-0123456789A");
    abHeld.push_back('x');
    return abHeld;
}

const HeldNameCase HELD_NAMES[] = {
    {"AsciiInUtf16", true, {VALUE_TYPE_SZ, Utf16Bytes(u"NODE-0123456789A")},
     "\"value\":\"NODE-0123456789A\",\"stored\":true,\"beyondCodePage\":false,\"type\":\"REG_SZ\","
     "\"unreadable\":null,\"problem\":null",
     false},
    // Latin-1 holds it, but only the code page can tell that.
    {"LatinInUtf16", true, {VALUE_TYPE_SZ, Utf16Bytes(u"\u00c9COLE-ADAPTER-01")},
     "\"value\":\"\xc3\x89" "COLE-ADAPTER-01\",\"stored\":true,\"beyondCodePage\":false,"
     "\"type\":\"REG_SZ\",\"unreadable\":null,"
     "\"problem\":null",
     true},
    {"BeyondTheCodePage", true, {VALUE_TYPE_SZ, Utf16Bytes(NAME_BEYOND)},
     "\"value\":\"NODE-\xd0\x96\xd0\x96\xd0\x96-0123456\",\"stored\":true,\"beyondCodePage\":true,"
     "\"type\":\"REG_SZ\",\"unreadable\":null,"
     "\"problem\":\"beyond ANSI\"",
     true},
    {"OddSizeInUtf16", true, {VALUE_TYPE_SZ, OddSize()},
     "\"value\":\"NODE-0123456789A\",\"stored\":false,\"beyondCodePage\":true,"
     "\"type\":\"REG_SZ\",\"unreadable\":null,"
     "\"problem\":\"beyond ANSI\"",
     true},
    {"ExpandSzInUtf16", true, {VALUE_TYPE_EXPAND_SZ, Utf16Bytes(u"NODE-0123456789A")},
     "\"value\":\"NODE-0123456789A\",\"stored\":true,\"beyondCodePage\":false,"
     "\"type\":\"REG_EXPAND_SZ\",\"unreadable\":null,"
     "\"problem\":\"stored as REG_EXPAND_SZ\"",
     false},
    // Another type does not hide what the code page cannot hold.
    {"ExpandSzBeyondTheCodePage", true, {VALUE_TYPE_EXPAND_SZ, Utf16Bytes(NAME_BEYOND)},
     "\"value\":\"NODE-\xd0\x96\xd0\x96\xd0\x96-0123456\",\"stored\":true,\"beyondCodePage\":true,"
     "\"type\":\"REG_EXPAND_SZ\",\"unreadable\":null,"
     "\"problem\":\"stored as REG_EXPAND_SZ, beyond ANSI\"",
     true},
    {"LatinAsWritten", false, {VALUE_TYPE_SZ, Bytes("\xc9" "COLE-ADAPTER-01")},
     "\"value\":\"\xc3\x89" "COLE-ADAPTER-01\",\"stored\":true,\"beyondCodePage\":false,"
     "\"type\":\"REG_SZ\",\"unreadable\":null,"
     "\"problem\":null",
     false},
};

class HeldNameTest : public ::testing::TestWithParam<HeldNameCase> {};

TEST_P(HeldNameTest, ReadsAsTheCodePageGivesItAndTellsWhetherThatHoldsIt)
{
    const HeldNameCase& c = GetParam();
    FakeConsolePlatform platform;
    platform.registry.bHoldsUtf16 = c.bHoldsUtf16;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", c.held.lType, c.held.abData);
    const ToolRun run = RunTool(platform, {"show", "-1", "--json"});
    EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_NE(run.strOut.find(std::string("\"AdapterNodeName\":{") + c.pszJson + ","), std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find("\"MTUSize\":{\"value\":1500,\"stored\":true"), std::string::npos) << run.strOut;
    // The numbers never take a second read.
    EXPECT_EQ(platform.registry.AnsiReads(),
              c.bAnsiRead ? std::vector<std::string>{"AdapterNodeName"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Console, HeldNameTest, ::testing::ValuesIn(HELD_NAMES),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
