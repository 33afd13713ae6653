// The console tool's command line: strict numbers, and every usage error
// reported on one line with exit code 2, before anything is opened.
#include "console/command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "console/platform/console_text.h"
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
    {"UnknownCommandAfterHelp", {"help", "delete"}, "unknown command 'delete' (see 'vtnetctl --help')"},
    {"HelpOfAnOptionOutOfPlace", {"help", "show", "--what-if"}, "'--what-if' does not apply to 'show'"},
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
    {"CheckWithoutValues", {"check"}, "'check' needs at least one NAME=VALUE, or a FILE, or - for standard input"},
    {"CheckOfAFileAndValues", {"check", "fleet.json", "MTUSize=1500"},
     "'check' takes one FILE or NAME=VALUE..., not both: 'MTUSize=1500'"},
    {"CheckOfValuesAndAFile", {"check", "MTUSize=1500", "-"}, "'check' takes one FILE or NAME=VALUE..., not both: '-'"},
    {"CheckOfTwoFiles", {"check", "a.json", "b.json"}, "'check' takes one FILE: 'b.json'"},
    {"BareNameInSet", {"set", "MTUSize"}, "'set' takes NAME=VALUE, as in MTUSize=VALUE; 'MTUSize' has no '='"},
    {"BareWordInSet", {"set", "fast"}, "unexpected argument 'fast'"},
    {"AssignmentInReset", {"reset", "MTUSize=1500"}, "'reset' takes no NAME=VALUE"},
    {"AdapterOfTwoCharacters", {"show", "-12"}, "one character, as in -2: '-12'"},
    {"BackslashAdapter", {"show", "-\\"}, "a backslash cannot name an adapter"},
    {"BackslashExportAs", {"export", "--as", "\\"}, "a backslash cannot name an adapter"},
    {"AdapterTwice", {"show", "-1", "-2"}, "the adapter is given twice"},
    {"CaptureOfALetter", {"capture", "-a"}, "'capture' names adapters 1 to 9, as a desired-state file does: '-a'"},
    {"CaptureOfZero", {"capture", "-1", "-0"}, "'capture' names adapters 1 to 9, as a desired-state file does: '-0'"},
    {"AdapterForList", {"list", "-1"}, "'-1' does not apply to 'list'"},
    {"WhatIfForShow", {"show", "--what-if"}, "'--what-if' does not apply to 'show'"},
    {"JsonForCheck", {"check", "MTUSize=1500", "/json"}, "'/json' does not apply to 'check'"},
    {"ComputerForCheck", {"check", "MTUSize=1500", "\\\\FLEET-07"}, "does not apply to 'check'"},
    {"ComputerWithoutName", {"show", "--computer"}, "'--computer' needs a value"},
    {"EmptyUncName", {"show", "\\\\"}, "needs a computer name"},
    {"ComputerTwice", {"show", "/computer", "A", "\\\\B"}, "the computer is given twice"},
    {"AsWithoutAdapter", {"export", "--as"}, "'--as' needs a value"},
    {"WaitTwice", {"set", "MTUSize=1500", "--wait", "5", "--wait", "6"}, "'--wait' is given twice"},
    {"WaitTwiceInEitherForm", {"apply", "f.json", "/wait", "5", "--WAIT", "5"}, "'--WAIT' is given twice"},
    {"AsTwice", {"export", "--as", "2", "/as", "3"}, "'/as' is given twice"},
    {"OutTwice", {"capture", "--out", "a.json", "--out", "b.json"}, "'--out' is given twice"},
    {"ComputerOptionTwice", {"list", "--computer", "A", "--computer", "A"}, "'--computer' is given twice"},
    {"UnknownOption", {"show", "--verbose"}, "unknown option '--verbose'"},
    {"UnknownSlashOption", {"show", "/q"}, "unknown option '/q'"},
    // \\NAME alone is the computer for every command; a path is no computer.
    {"ComputerFormWithoutFile", {"apply", "\\\\fileserver"}, "'apply' needs a FILE"},
    {"UncPathWhereNoFile", {"list", "\\\\fileserver\\netlogon"}, "unexpected argument '\\\\fileserver\\netlogon'"},
    {"LongPathWhereNoFile", {"list", "\\\\?\\C:\\v.json"}, "unexpected argument '\\\\?\\C:\\v.json'"},
    // Where FILE goes, one of the five names before '=' still makes NAME=VALUE.
    {"AssignmentWhereFile", {"apply", "mtusize=9000"}, "'apply' takes no NAME=VALUE: 'mtusize=9000'"},
    {"UnknownNameWhereNoFile", {"set", "state=v2.json"}, "unknown value name 'state'"},
    {"UnknownAssignmentWhereNoFile", {"list", "state=v2.json"}, "'list' takes no NAME=VALUE: 'state=v2.json'"},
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

struct FileCase {
    const char* pszName;
    std::vector<std::string> args;
    const char* pszFile;      // the FILE opened, as given
    const char* pszComputer;  // the computer connected to; "" for this one
};

const FileCase FILE_ARGUMENTS[] = {
    {"UncPath", {"test", "\\\\fileserver\\netlogon\\vtr41net.json"}, "\\\\fileserver\\netlogon\\vtr41net.json", ""},
    {"UncPathWithSlashes", {"test", "\\\\fileserver/netlogon/vtr41net.json"}, "\\\\fileserver/netlogon/vtr41net.json", ""},
    {"LongPath", {"apply", "\\\\?\\C:\\State\\vtr41net.json"}, "\\\\?\\C:\\State\\vtr41net.json", ""},
    {"LongUncPath", {"test", "\\\\?\\UNC\\fileserver\\netlogon\\vtr41net.json"},
     "\\\\?\\UNC\\fileserver\\netlogon\\vtr41net.json", ""},
    {"DevicePath", {"apply", "\\\\.\\C:\\vtr41net.json"}, "\\\\.\\C:\\vtr41net.json", ""},
    {"EqualsInName", {"apply", "state=v2.json"}, "state=v2.json", ""},
    {"ValueNameInFolder", {"test", "C:\\MTUSize=9000\\v.json"}, "C:\\MTUSize=9000\\v.json", ""},
    {"UncPathOfEqualsName", {"test", "\\\\fileserver\\MTUSize=9000"}, "\\\\fileserver\\MTUSize=9000", ""},
    {"ComputerThenUncPath", {"test", "\\\\FLEET-07", "\\\\fileserver\\netlogon\\vtr41net.json"},
     "\\\\fileserver\\netlogon\\vtr41net.json", "FLEET-07"},
    {"UncPathThenComputer", {"apply", "\\\\fileserver\\netlogon\\vtr41net.json", "\\\\FLEET-07", "--what-if"},
     "\\\\fileserver\\netlogon\\vtr41net.json", "FLEET-07"},
};

class FileArgumentTest : public ::testing::TestWithParam<FileCase> {};

// Only that file holds what the adapter holds: any other reading of the
// line is a usage error, a file not found or another computer.
TEST_P(FileArgumentTest, IsTheFileOpenedAsGiven)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    platform.files[GetParam().pszFile] = R"({"adapters": [{"adapter": "1", "MTUSize": 1500}]})";
    const ToolRun run = RunTool(platform, GetParam().args);
    EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_NE(run.strOut.find("In the desired state"), std::string::npos) << run.strOut;
    EXPECT_EQ(platform.connectedComputers, std::vector<std::string>{GetParam().pszComputer});
    EXPECT_TRUE(platform.registry.Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Console, FileArgumentTest, ::testing::ValuesIn(FILE_ARGUMENTS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// --out takes any path, and \\NAME after it is still the computer.
TEST(ConsoleCommandLine, OutTakesPathsThatStartWithTwoBackslashes)
{
    for (const char* pszCommand : {"capture", "export"}) {
        for (const char* pszPath : {"\\\\fileserver\\netlogon\\out.json", "\\\\?\\UNC\\fileserver\\netlogon\\out.json",
                                    "\\\\?\\C:\\out.json"}) {
            FakeConsolePlatform platform;
            StoreSampleAdapter(platform.registry, '1');
            const ToolRun written = RunTool(platform, {pszCommand, "-1", "--out", pszPath, "\\\\FLEET-07"});
            EXPECT_EQ(written.nExit, EXIT_OK) << written.strErr;
            EXPECT_EQ(written.strOut, "");
            EXPECT_EQ(platform.connectedComputers, std::vector<std::string>{"FLEET-07"});
            const ToolRun shown = RunTool(platform, {pszCommand, "-1", "\\\\FLEET-07"});
            EXPECT_EQ(platform.files[pszPath], shown.strOut) << pszCommand << " --out " << pszPath;
        }
    }
}

TEST(ConsoleCommandLine, SlashFormsAndAnyCaseMeanTheSame)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun dashes = RunTool(platform, {"set", "-1", "mtusize=0x2328", "--what-if", "--json",
                                              "--computer", "FLEET-07"});
    const ToolRun slashes =
        RunTool(platform, {"SET", "-1", "MTUSIZE=9000", "/WhatIf", "/JSON", "\\\\FLEET-07"});
    const ToolRun joined = RunTool(platform, {"set", "--whatif", "-1", "MTUSize=9000", "--json", "\\\\FLEET-07"});
    EXPECT_EQ(dashes.nExit, EXIT_OK) << dashes.strErr;
    EXPECT_EQ(slashes.nExit, EXIT_OK) << slashes.strErr;
    EXPECT_EQ(dashes.strOut, slashes.strOut);
    EXPECT_EQ(dashes.strOut, joined.strOut);
    EXPECT_NE(dashes.strOut.find("\"whatIf\":true"), std::string::npos);
    EXPECT_NE(dashes.strOut.find("\"computer\":\"FLEET-07\""), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

// A switch given twice says again what it says once; only an option's
// value given twice is a usage error.
TEST(ConsoleCommandLine, ASwitchGivenTwiceMeansWhatItMeansOnce)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun once = RunTool(platform, {"set", "-1", "MTUSize=9000", "--what-if", "--json"});
    const ToolRun twice = RunTool(platform, {"set", "-1", "MTUSize=9000", "/whatif", "--json", "--what-if", "/JSON"});
    EXPECT_EQ(once.nExit, EXIT_OK) << once.strErr;
    EXPECT_EQ(twice.nExit, EXIT_OK) << twice.strErr;
    EXPECT_EQ(twice.strOut, once.strOut);
    EXPECT_NE(twice.strOut.find("\"whatIf\":true"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

TEST(ConsoleCommandLine, HelpAndVersionGoToStandardOutput)
{
    FakeConsolePlatform platform;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"/?"}, {"-?"}, {"set", "--help"}, {"export", "/?"},
          {"set", "-2", "-?"}, {"show", "-?", "-1"}}) {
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
    EXPECT_NE(strSetHelp.find("HeaderSplitSize  0, or 24 up to BufferSize - 1; default 0"), std::string::npos);
    EXPECT_NE(strSetHelp.find("MTUSize          140 - 65280, at most 23 x BufferSize; default 8192"),
              std::string::npos);
    EXPECT_NE(RunTool(platform, {"--help"}).strOut.find("Changes need an"), std::string::npos);

    const ToolRun version = RunTool(platform, {"--version"});
    EXPECT_EQ(version.nExit, EXIT_OK);
    EXPECT_EQ(version.strOut, "vtnetctl 9.8.7\r\n");
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
}

// "help" as git reads it: the tool's help alone, a command's with its name;
// an unknown name after it is the usage error it is without.
TEST(ConsoleCommandLine, HelpCommandIsTheHelpOption)
{
    FakeConsolePlatform platform;
    const std::vector<std::string> pairs[][2] = {
        {{"help"}, {"--help"}},
        {{"help", "apply"}, {"apply", "--help"}},
        {{"HELP", "Dsc"}, {"dsc", "--help"}},
        {{"help", "set", "-2"}, {"set", "-2", "--help"}},
        {{"help", "help"}, {"--help"}},
        {{"help", "/?"}, {"--help"}},
    };
    for (const auto& pair : pairs) {
        const ToolRun help = RunTool(platform, pair[0]);
        const ToolRun same = RunTool(platform, pair[1]);
        EXPECT_EQ(help.nExit, EXIT_OK) << pair[0].back();
        EXPECT_EQ(help.strErr, "");
        EXPECT_EQ(help.strOut, same.strOut) << pair[0].back();
    }
    EXPECT_NE(RunTool(platform, {"help", "apply"}).strOut.find("Usage:\r\n  vtnetctl apply FILE"), std::string::npos);
    const std::string strTool = RunTool(platform, {"help"}).strOut;
    EXPECT_NE(strTool.find("  vtnetctl help [COMMAND]\r\n"), std::string::npos) << strTool;
    EXPECT_NE(strTool.find("  help    this help; with a COMMAND, that command's"), std::string::npos) << strTool;

    const ToolRun unknown = RunTool(platform, {"help", "frob"});
    EXPECT_EQ(unknown.nExit, EXIT_USAGE);
    EXPECT_EQ(unknown.strErr, RunTool(platform, {"frob"}).strErr);
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
}

// Every line of every help, in a console of 80 columns; an option's
// explanation goes on at the column it starts at.
TEST(ConsoleCommandLine, HelpFitsEightyColumnsAndLinesUpItsOptions)
{
    FakeConsolePlatform platform;
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const char* pszCommand : {"list", "show", "set", "reset", "check", "export", "capture", "test", "apply"})
        helps.push_back({pszCommand, "--help"});
    for (const std::vector<std::string>& args : helps) {
        const std::string strHelp = RunTool(platform, args).strOut;
        std::size_t nExplained = 0;
        for (std::size_t nStart = 0, nEnd; (nEnd = strHelp.find("\r\n", nStart)) != std::string::npos;
             nStart = nEnd + 2) {
            const std::string strLine = strHelp.substr(nStart, nEnd - nStart);
            EXPECT_LE(strLine.size(), 79u) << args[0] << ": " << strLine;
            if (strLine.rfind("  --computer NAME", 0) == 0)
                nExplained = strLine.find("that computer's");
            else if (nExplained != 0) {
                EXPECT_EQ(strLine.find_first_not_of(' '), nExplained) << strLine;
                nExplained = 0;
            }
        }
    }
}

struct WideCase {
    const char* pszName;
    uint32_t lCodePage;
    std::u16string strArg;
    const char* pszError;  // nullptr: accepted
    std::string strStored;  // the name stored when accepted
};

constexpr uint32_t LATIN_1 = FakeConsolePlatform::LATIN_1_CODE_PAGE;

const WideCase WIDE_ARGUMENTS[] = {
    {"LatinLetters", LATIN_1, u"AdapterNodeName=\u00e9COLE-ADAPTER-01", nullptr, "\xE9" "COLE-ADAPTER-01"},
    {"Cyrillic", LATIN_1, u"AdapterNodeName=\u0416COLE-ADAPTER-01", "argument 3 holds U+0416, which this computer's "
                                                                   "ANSI code page (28591) cannot hold", ""},
    {"BeyondTheBasicPlane", LATIN_1, u"AdapterNodeName=\U0001F600OLE-ADAPTER-01", "holds U+1F600,", ""},
    {"LoneSurrogate", LATIN_1, u"AdapterNodeName=\xD800", "holds U+D800,", ""},
    // Under UTF-8 a unit can take three bytes, a pair four; only a
    // surrogate without its partner has no form there.
    {"Utf8ThreeBytesAUnit", UTF8_CODE_PAGE, u"AdapterNodeName=\u65e5\u672c\u65e5\u672c\u65e5X", nullptr,
     "\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5X"},
    {"Utf8FourBytesAPair", UTF8_CODE_PAGE, u"AdapterNodeName=\U0001F600\U0001F600\U0001F600\U0001F600", nullptr,
     "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
    {"Utf8LoneSurrogate", UTF8_CODE_PAGE, u"AdapterNodeName=NODE-\xD800-123456789",
     "argument 3 holds U+D800, which this computer's ANSI code page (65001) cannot hold", ""},
    {"Utf8PairOutOfOrder", UTF8_CODE_PAGE, u"AdapterNodeName=NODE-\xDC00\xD800-12345678", "holds U+DC00,", ""},
};

class WideArgumentTest : public ::testing::TestWithParam<WideCase> {};

// A character the code page cannot hold would be stored changed: refused
// before anything is read or written.
TEST_P(WideArgumentTest, IsConvertedExactlyOrRefused)
{
    FakeConsolePlatform platform;
    platform.lAnsiCodePage = GetParam().lCodePage;
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun run = RunToolWide(platform, {u"set", u"-1", GetParam().strArg});
    if (GetParam().pszError == nullptr) {
        EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
        const MemoryRegistry::Value* pName = platform.registry.Find(ParametersPath('1'), "AdapterNodeName");
        ASSERT_NE(pName, nullptr);
        EXPECT_EQ(std::string(pName->abData.begin(), pName->abData.end()), GetParam().strStored + '\0');
        return;
    }
    EXPECT_EQ(run.nExit, EXIT_USAGE);
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(run.strErr.rfind("vtnetctl: argument 3 holds U+", 0), 0u) << run.strErr;
    EXPECT_NE(run.strErr.find(GetParam().pszError), std::string::npos) << run.strErr;
    EXPECT_EQ(run.strErr.find("\r\n"), run.strErr.size() - 2) << "one line: " << run.strErr;
    EXPECT_TRUE(platform.registry.OpenAttempts().empty());
    EXPECT_TRUE(platform.registry.Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Console, WideArgumentTest, ::testing::ValuesIn(WIDE_ARGUMENTS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// An argument of characters that take three bytes each under UTF-8, one
// UTF-16 unit apiece, arrives whole.
TEST(ConsoleUtf8CodePage, ArgumentOfThreeByteCharactersArrivesWhole)
{
    FakeConsolePlatform platform;
    platform.lAnsiCodePage = UTF8_CODE_PAGE;
    const ToolRun run = RunToolWide(platform, {u"show", u"-1", u"--computer", u"\u65e5\u672c\u65e5\u672c"});
    EXPECT_EQ(run.nExit, EXIT_NOT_READABLE) << run.strErr;
    EXPECT_EQ(platform.connectedComputers,
              std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC"});
}

}  // namespace
