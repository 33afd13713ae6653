// A node name held in UTF-16 that the ANSI code page cannot hold reads as
// another, with '?' in its place: no command writes that over it unless it
// names the value, and a command that names it replaces it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/exit_codes.h"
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
    const std::string strOnBoth = R"({"adapters": [{"adapter": "2", "MTUSize": 9000}, {"adapter": "1", "MTUSize": 9000}]})";
    const HeldTextCommand refused[] = {
        {{"set", "-1", "MTUSize=9000"}, ""},
        {{"set", "MTUSize=9000", "--what-if", "--json"}, ""},
        {{"reset", "-1", "MTUSize"}, ""},
        {{"apply", FILE_NAME}, strOnBoth},
        {{"test", FILE_NAME}, strOnBoth},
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
        {{{"dsc", "set"}, R"({"adapter": "1", "AdapterNodeName": "NODE-???-0123456"})"}, u"NODE-???-0123456"},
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

}  // namespace
