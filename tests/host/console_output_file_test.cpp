// capture and export --out FILE: the document written to the file itself,
// whole or not at all, and paths taken in UTF-16, whatever the code page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

// The name of a file under a folder whose name Latin-1 cannot hold: C:\Users\Жанна\state.json.
const std::u16string WIDE_PATH = u"C:\\Users\\\u0416\u0430\u043d\u043d\u0430\\state.json";
const std::string WIDE_PATH_UTF8 = "C:\\Users\\\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0\\state.json";
// As messages name it in the code page.
const std::string WIDE_PATH_SHOWN = "C:\\Users\\?????\\state.json";

std::vector<std::u16string> Wide(const std::vector<std::string>& args)
{
    std::vector<std::u16string> wide;
    for (const std::string& arg : args)
        wide.emplace_back(arg.begin(), arg.end());
    return wide;
}

struct OutCase {
    const char* pszName;
    std::vector<std::string> args;  // the command, before --out FILE
};

const OutCase OUT_COMMANDS[] = {
    {"Capture", {"capture"}},
    {"CaptureSlashForm", {"capture", "-1", "-2"}},
    {"Export", {"export", "-1"}},
    {"ExportAs", {"export", "-2", "--as", "5"}},
};

class OutFileTest : public ::testing::TestWithParam<OutCase> {};

// The file holds exactly what standard output would, and nothing else goes there.
TEST_P(OutFileTest, HoldsWhatStandardOutputWouldAndNothingGoesThere)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    StoreSampleAdapter(platform.registry, '2');
    const ToolRun plain = RunTool(platform, GetParam().args);
    ASSERT_EQ(plain.nExit, EXIT_OK) << plain.strErr;
    for (const char* pszForm : {"--out", "/OUT"}) {
        std::vector<std::u16string> args = Wide(GetParam().args);
        args.push_back(std::u16string(pszForm, pszForm + std::char_traits<char>::length(pszForm)));
        args.push_back(WIDE_PATH);
        const ToolRun run = RunToolWide(platform, args);
        EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, plain.strErr);
        EXPECT_EQ(platform.files.at(WIDE_PATH_UTF8), plain.strOut);
        EXPECT_EQ(platform.outputCloses.back(), "kept");
    }
}

INSTANTIATE_TEST_SUITE_P(Console, OutFileTest, ::testing::ValuesIn(OUT_COMMANDS),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct OutFailureCase {
    const char* pszName;
    uint32_t FakeConsolePlatform::*plFailure;  // the step made to fail, or nullptr
    uint32_t lCode;                            // with this code
    const char* pszPath;
    const char* pszError;
};

const OutFailureCase OUT_FAILURES[] = {
    {"FolderNotThere", nullptr, 0, "X:\\missing\\state.json",
     "vtnetctl: cannot write X:\\missing\\state.json: error 3: message 3. (no earlier file of that name was changed)"},
    {"Create", &FakeConsolePlatform::lOpenFailure, 5, "state.json",
     "vtnetctl: cannot write state.json: error 5: message 5. (no earlier file of that name was changed)"},
    {"Write", &FakeConsolePlatform::lFileWriteFailure, 112, "state.json",
     "vtnetctl: cannot write state.json: error 112: message 112. (no earlier file of that name was changed)"},
    {"FlushOrMove", &FakeConsolePlatform::lCloseFailure, 32, "state.json",
     "vtnetctl: cannot write state.json: error 32: message 32. (no earlier file of that name was changed)"},
};

class OutFailureTest : public ::testing::TestWithParam<OutFailureCase> {};

// Exit 1 with the code, the earlier file unchanged, the temporary one removed.
TEST_P(OutFailureTest, LeavesAnEarlierFileUnchanged)
{
    const OutFailureCase& c = GetParam();
    for (const char* pszCommand : {"capture", "export"}) {
        SCOPED_TRACE(pszCommand);
        FakeConsolePlatform platform;
        StoreSampleAdapter(platform.registry, '1');
        platform.folders.insert("C:\\Users");
        platform.files[c.pszPath] = "earlier";
        if (c.plFailure != nullptr)
            platform.*c.plFailure = c.lCode;
        const ToolRun run = RunTool(platform, {pszCommand, "-1", "--out", c.pszPath});
        EXPECT_EQ(run.nExit, EXIT_OTHER_FAILURE);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, std::string(c.pszError) + "\r\n");
        EXPECT_EQ(platform.files.at(c.pszPath), "earlier");
        EXPECT_EQ(platform.strOutputPath, "") << "left open";
        for (const std::string& strClose : platform.outputCloses)
            EXPECT_EQ(strClose, "removed");
    }
}

INSTANTIATE_TEST_SUITE_P(Console, OutFailureTest, ::testing::ValuesIn(OUT_FAILURES),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct OutLeftCase {
    const char* pszName;
    uint32_t FakeConsolePlatform::*plFailure;  // the step made to fail
    uint32_t lCode;                            // with this code
    bool bEarlier;                             // whether state.json was there before
    bool bMoveBackFails;
    const char* pszError;
    std::map<std::string, std::string> files;  // afterwards; "new" for the document
};

const OutLeftCase OUT_LEFTS[] = {
    {"CreateWithoutEarlierFile", &FakeConsolePlatform::lOpenFailure, 5, false, false,
     "vtnetctl: cannot write state.json: error 5: message 5.\r\n", {}},
    {"MoveWithoutEarlierFile", &FakeConsolePlatform::lCloseFailure, 32, false, false,
     "vtnetctl: cannot write state.json: error 32: message 32.\r\n", {}},
    {"ReplacementNotMoved", &FakeConsolePlatform::lCloseFailure, 1176, true, false,
     "vtnetctl: cannot write state.json: error 1176: message 1176. (no earlier file of that name was changed)\r\n"
     "vtnetctl: the new content is kept as ~new.tmp in the same folder\r\n",
     {{"state.json", "earlier"}, {"~new.tmp", "new"}}},
    {"EarlierMovedBack", &FakeConsolePlatform::lCloseFailure, 1177, true, false,
     "vtnetctl: cannot write state.json: error 1177: message 1177. (no earlier file of that name was changed)\r\n",
     {{"state.json", "earlier"}}},
    {"EarlierNotMovedBack", &FakeConsolePlatform::lCloseFailure, 1177, true, true,
     "vtnetctl: cannot write state.json: error 1177: message 1177.\r\n"
     "vtnetctl: the earlier file is now ~earlier.bak in the same folder: the system moved it away and it could not "
     "be moved back\r\n",
     {{"~earlier.bak", "earlier"}}},
};

class OutLeftTest : public ::testing::TestWithParam<OutLeftCase> {};

// The message says what a failure left: that no earlier file was changed
// only where there was one and it is as it was, and where a replace the
// system began and could not finish left a file, which one.
TEST_P(OutLeftTest, SaysWhatTheFailureLeft)
{
    const OutLeftCase& c = GetParam();
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    const std::string strDocument = RunTool(platform, {"capture", "-1"}).strOut;
    if (c.bEarlier)
        platform.files["state.json"] = "earlier";
    platform.*c.plFailure = c.lCode;
    platform.bMoveBackFails = c.bMoveBackFails;
    const ToolRun run = RunTool(platform, {"capture", "-1", "--out", "state.json"});
    EXPECT_EQ(run.nExit, EXIT_OTHER_FAILURE);
    EXPECT_EQ(run.strErr, c.pszError);
    std::map<std::string, std::string> expected = c.files;
    for (auto& [strName, strContent] : expected)
        if (strContent == "new")
            strContent = strDocument;
    EXPECT_EQ(platform.files, expected);
}

INSTANTIATE_TEST_SUITE_P(Console, OutLeftTest, ::testing::ValuesIn(OUT_LEFTS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A folder is never the file to write: exit 2, as a folder as FILE is, before
// anything is read or created.
TEST(ConsoleOutFile, AFolderIsAUsageErrorBeforeAnythingIsRead)
{
    for (const char* pszCommand : {"capture", "export"}) {
        SCOPED_TRACE(pszCommand);
        FakeConsolePlatform platform;
        StoreSampleAdapter(platform.registry, '1');
        platform.folders.insert("C:\\Users");
        const ToolRun run = RunTool(platform, {pszCommand, "-1", "/out", "C:\\Users"});
        EXPECT_EQ(run.nExit, EXIT_USAGE);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, "vtnetctl: C:\\Users is a folder, not a file\r\n");
        EXPECT_TRUE(platform.outputCloses.empty()) << "nothing created";
        EXPECT_TRUE(platform.connectedComputers.empty());
        EXPECT_TRUE(platform.registry.OpenAttempts().empty());
    }
}

// A failure before the document is whole removes the temporary file, and
// the file is never opened when the command line is wrong.
TEST(ConsoleOutFile, AFailedReadRemovesTheTemporaryFile)
{
    FakeConsolePlatform platform;
    platform.files["state.json"] = "earlier";
    const ToolRun missing = RunTool(platform, {"export", "-4", "--out", "state.json"});
    EXPECT_EQ(missing.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(platform.outputCloses, std::vector<std::string>{"removed"});
    EXPECT_EQ(platform.files.at("state.json"), "earlier");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"capture", "--out"}, {"capture", "--out", "a", "/out", "b"},
          {"capture", "--out", ""}, {"show", "--out", "a"}, {"test", "f.json", "--out", "a"}}) {
        EXPECT_EQ(RunTool(platform, args).nExit, EXIT_USAGE) << args[1];
    }
    EXPECT_EQ(platform.outputCloses.size(), 1u);
}

struct WidePathCase {
    const char* pszName;
    std::vector<std::u16string> args;
    int nExit;
    const char* pszErr;  // the start of standard error
};

const WidePathCase WIDE_PATHS[] = {
    // A path may hold what the code page cannot; nothing else may, and -o is an adapter.
    {"FileBeyondTheCodePage", {u"test", WIDE_PATH}, EXIT_OK, ""},
    {"FileAfterOptions", {u"apply", u"--what-if", WIDE_PATH, u"--json"}, EXIT_OK, ""},
    {"OutBeyondTheCodePage", {u"capture", u"-1", u"--out", WIDE_PATH}, EXIT_OK, ""},
    {"AsBeyondTheCodePage", {u"export", u"--as", u"\u0416"}, EXIT_USAGE,
     "vtnetctl: argument 3 holds U+0416, which this computer's ANSI code page (28591) cannot hold"},
    {"ComputerBeyondTheCodePage", {u"test", u"f.json", u"--computer", u"\u0416"}, EXIT_USAGE,
     "vtnetctl: argument 4 holds U+0416"},
    {"CommandBeyondTheCodePage", {u"\u0416"}, EXIT_USAGE, "vtnetctl: argument 1 holds U+0416"},
    {"NameForCapture", {u"capture", u"\u0416.json"}, EXIT_USAGE, "vtnetctl: argument 2 holds U+0416"},
    // An adapter beyond the code page reads as '-?', which is not taken for help.
    {"AdapterOfSet", {u"set", u"-1", u"MTUSize=1400", u"-\u0416"}, EXIT_USAGE,
     "vtnetctl: argument 4 holds U+0416, which this computer's ANSI code page (28591) cannot hold"},
    {"AdapterOfShow", {u"show", u"-\u4E2D"}, EXIT_USAGE, "vtnetctl: argument 2 holds U+4E2D"},
    {"AdapterOfCapture", {u"capture", u"-\u0416"}, EXIT_USAGE, "vtnetctl: argument 2 holds U+0416"},
    {"FirstArgument", {u"-\u0416"}, EXIT_USAGE, "vtnetctl: argument 1 holds U+0416"},
    {"DashOIsAnAdapter", {u"capture", u"-o", u"x.json"}, EXIT_USAGE,
     "vtnetctl: 'capture' names adapters 1 to 9, as a desired-state file does: '-o'"},
    {"MissingFile", {u"test", u"C:\\\u0416.json"}, EXIT_NOT_READABLE,
     "vtnetctl: cannot read C:\\?.json: error 2: message 2."},
    {"FolderAsFile", {u"apply", u"C:\\Users\\\u0416\u0430\u043d\u043d\u0430"}, EXIT_USAGE,
     "vtnetctl: C:\\Users\\????? is a folder, not a file\r\n"},
};

class WidePathTest : public ::testing::TestWithParam<WidePathCase> {};

TEST_P(WidePathTest, IsOpenedAsGiven)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    platform.files[WIDE_PATH_UTF8] = R"({"adapters": [{"adapter": "1"}]})";
    platform.folders.insert("C:\\Users\\\xd0\x96\xd0\xb0\xd0\xbd\xd0\xbd\xd0\xb0");
    const ToolRun run = RunToolWide(platform, GetParam().args);
    EXPECT_EQ(run.nExit, GetParam().nExit) << run.strErr;
    EXPECT_EQ(run.strErr.rfind(GetParam().pszErr, 0), 0u) << run.strErr;
    if (GetParam().nExit != EXIT_OK) {
        EXPECT_EQ(run.strOut, "");
    }
    EXPECT_TRUE(platform.registry.Writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Console, WidePathTest, ::testing::ValuesIn(WIDE_PATHS),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
