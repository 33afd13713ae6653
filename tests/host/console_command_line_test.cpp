// The console tool's command line: strict numbers, and every usage error
// reported on one line with exit code 2, before anything is opened.
#include "console/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

struct NumberCase {
    const char* pszName;
    const char* pszText;
    bool bAccepted;
    uint32_t lValue;
};

const NumberCase NUMBERS[] = {
    {"Decimal", "9000", true, 9000},
    {"LeadingZeros", "0042", true, 42},
    {"Zero", "0", true, 0},
    {"Largest", "4294967295", true, 4294967295u},
    {"HexLower", "0x1f40", true, 8000},
    {"HexUpper", "0XFFFFFFFF", true, 4294967295u},
    {"HexLeadingZeros", "0x00000010", true, 16},
    {"AboveLargest", "4294967296", false, 0},
    {"HexAboveLargest", "0x100000000", false, 0},
    {"Empty", "", false, 0},
    {"HexPrefixOnly", "0x", false, 0},
    {"Negative", "-1", false, 0},
    {"Plus", "+5", false, 0},
    {"LeadingSpace", " 5", false, 0},
    {"TrailingSpace", "5 ", false, 0},
    {"TrailingText", "12abc", false, 0},
    {"HexDigitInDecimal", "12a", false, 0},
    {"NotHexDigit", "0x1g", false, 0},
    {"Octal", "0o17", false, 0},
};

class StrictNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrictNumberTest, AcceptsOnlyDigits)
{
    uint32_t lValue = 12345;
    EXPECT_EQ(ParseStrictNumber(GetParam().pszText, &lValue), GetParam().bAccepted);
    EXPECT_EQ(lValue, GetParam().bAccepted ? GetParam().lValue : 12345u);
}

INSTANTIATE_TEST_SUITE_P(Console, StrictNumberTest, ::testing::ValuesIn(NUMBERS),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct UsageCase {
    const char* pszName;
    std::vector<std::string> args;
    const char* pszError;  // a part of the one line on standard error
};

const UsageCase USAGE_ERRORS[] = {
    {"NoCommand", {}, "no command given"},
    {"UnknownCommand", {"delete"}, "unknown command 'delete'"},
    {"UnknownName", {"set", "MTU=1500"}, "unknown value name 'MTU'; the names are MTUSize, "
                                         "BufferCount, BufferSize, HeaderSplitSize, AdapterNodeName"},
    {"UnknownNameInReset", {"reset", "Speed"}, "unknown value name 'Speed'"},
    {"NameTwice", {"set", "MTUSize=1500", "mtusize=9000"}, "MTUSize is given twice"},
    {"NameTwiceInReset", {"reset", "BufferSize", "BUFFERSIZE"}, "BufferSize is given twice"},
    {"SignedNumber", {"set", "BufferCount=-1"}, "BufferCount needs a number"},
    {"QuotesWhatWasGiven", {"check", "BufferSize=4k"}, "given '4k'"},
    {"NumberTooBig", {"set", "MTUSize=4294967296"}, "given '4294967296'"},
    {"EmptyNumber", {"set", "HeaderSplitSize="}, "HeaderSplitSize needs a number"},
    {"SetWithoutValues", {"set", "-2"}, "'set' needs at least one NAME=VALUE"},
    {"CheckWithoutValues", {"check"}, "'check' needs at least one NAME=VALUE"},
    {"BareNameInSet", {"set", "MTUSize"}, "unexpected argument 'MTUSize'"},
    {"AssignmentInReset", {"reset", "MTUSize=1500"}, "'reset' takes no NAME=VALUE"},
    {"AdapterOfTwoCharacters", {"show", "-12"}, "one character, as in -2: '-12'"},
    {"BackslashAdapter", {"show", "-\\"}, "a backslash cannot name an adapter"},
    {"BackslashExportAs", {"export", "--as", "\\"}, "a backslash cannot name an adapter"},
    {"AdapterTwice", {"show", "-1", "-2"}, "the adapter is given twice"},
    {"AdapterForList", {"list", "-1"}, "'-1' does not apply to 'list'"},
    {"WhatIfForShow", {"show", "--what-if"}, "'--what-if' does not apply to 'show'"},
    {"JsonForCheck", {"check", "MTUSize=1500", "/json"}, "'/json' does not apply to 'check'"},
    {"ComputerForCheck", {"check", "MTUSize=1500", "\\\\FLEET-07"}, "does not apply to 'check'"},
    {"ComputerWithoutName", {"show", "--computer"}, "'--computer' needs a value"},
    {"EmptyUncName", {"show", "\\\\"}, "needs a computer name"},
    {"ComputerTwice", {"show", "/computer", "A", "\\\\B"}, "the computer is given twice"},
    {"AsWithoutAdapter", {"export", "--as"}, "'--as' needs a value"},
    {"UnknownOption", {"show", "--verbose"}, "unknown option '--verbose'"},
    {"UnknownSlashOption", {"show", "/q"}, "unknown option '/q'"},
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, IsOneLineAndExitTwoBeforeAnyRegistryUse)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun run = RunTool(platform, GetParam().args);
    EXPECT_EQ(run.nExit, EXIT_USAGE);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr.rfind("vtnetctl: ", 0), 0u) << run.strErr;
    EXPECT_NE(run.strErr.find(GetParam().pszError), std::string::npos) << run.strErr;
    EXPECT_EQ(run.strErr.find("\r\n"), run.strErr.size() - 2) << "one line: " << run.strErr;
    EXPECT_TRUE(platform.connectedComputers.empty());
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
}

INSTANTIATE_TEST_SUITE_P(Console, UsageErrorTest, ::testing::ValuesIn(USAGE_ERRORS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(ConsoleCommandLine, SlashFormsAndAnyCaseMeanTheSame)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun dashes = RunTool(platform, {"set", "-1", "mtusize=0x2328", "--what-if", "--json",
                                              "--computer", "FLEET-07"});
    const ToolRun slashes =
        RunTool(platform, {"SET", "-1", "MTUSIZE=9000", "/WhatIf", "/JSON", "\\\\FLEET-07"});
    EXPECT_EQ(dashes.nExit, EXIT_OK) << dashes.strErr;
    EXPECT_EQ(slashes.nExit, EXIT_OK) << slashes.strErr;
    EXPECT_EQ(dashes.strOut, slashes.strOut);
    EXPECT_NE(dashes.strOut.find("\"whatIf\":true"), std::string::npos);
    EXPECT_NE(dashes.strOut.find("\"computer\":\"FLEET-07\""), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

TEST(ConsoleCommandLine, HelpAndVersionGoToStandardOutput)
{
    FakeConsolePlatform platform;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"/?"}, {"set", "--help"}, {"export", "/?"}}) {
        const ToolRun run = RunTool(platform, args);
        EXPECT_EQ(run.nExit, EXIT_OK) << args[0];
        EXPECT_EQ(run.strErr, "");
        EXPECT_NE(run.strOut.find("Exit codes:"), std::string::npos) << args[0];
        EXPECT_NE(run.strOut.find("  6  a write failed and so did putting a value back"),
                  std::string::npos);
    }
    EXPECT_NE(RunTool(platform, {"--help"}).strOut.find("vtnetctl export [-N] [--computer NAME] [--as M]"),
              std::string::npos);
    const std::string strSetHelp = RunTool(platform, {"set", "--help"}).strOut;
    EXPECT_NE(strSetHelp.find("--what-if"), std::string::npos);
    EXPECT_EQ(strSetHelp.find("--as M"), std::string::npos) << "only the command's own options";
    EXPECT_NE(strSetHelp.find("HeaderSplitSize  0, or 24 up to BufferSize - 1"), std::string::npos);

    const ToolRun version = RunTool(platform, {"--version"});
    EXPECT_EQ(version.nExit, EXIT_OK);
    EXPECT_EQ(version.strOut, "vtnetctl 9.8.7\r\n");
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
}

}  // namespace
