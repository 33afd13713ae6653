// The change lock: every command that changes values holds it from before
// its first read to after its last write or restore; one that cannot get it
// in time reads and writes nothing; reading commands never ask for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/command_line.h"
#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "fleet.json";

// Adapters 1 and 2 as in the sample, "Bind" naming 1; a file and a DSC
// instance that change both or one of them.
void StoreMachine(FakeConsolePlatform& platform)
{
    StoreSampleAdapter(platform.registry, '1');
    StoreSampleAdapter(platform.registry, '2');
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('1'));
    platform.files[FILE_NAME] = R"({"adapters": [{"adapter": "1", "MTUSize": 1400}, {"adapter": "2", "MTUSize": 1400}]})";
    platform.files["-"] = R"({"adapter": "2", "MTUSize": 1400, "BufferCount": 20})";
}

using Args = std::vector<std::string>;

const Args CHANGING_COMMANDS[] = {
    {"set", "MTUSize=1400"},
    {"reset", "-2", "MTUSize"},
    {"apply", FILE_NAME},
    {"dsc", "set"},
};

struct HeldCase {
    Args args;
    uint32_t lSeconds;
    int nFailingChange;  // 0: every write succeeds
    int nExit;
};

// Another run holds the lock at first unless the case waits 0 s: the run
// tries, says it waits, and takes it when that run is done.
TEST(ConsoleChangeLock, IsHeldFromBeforeTheFirstReadToAfterTheLastWrite)
{
    const HeldCase cases[] = {
        {CHANGING_COMMANDS[0], DEFAULT_WAIT_SECONDS, 0, EXIT_OK},
        {CHANGING_COMMANDS[1], DEFAULT_WAIT_SECONDS, 0, EXIT_OK},
        {CHANGING_COMMANDS[2], DEFAULT_WAIT_SECONDS, 0, EXIT_OK},
        // DSC tries first, so that a wait it then starts is a warning before it.
        {CHANGING_COMMANDS[3], 0, 0, EXIT_OK},
        {{"set", "-2", "MTUSize=1400", "--wait", "5"}, 5, 0, EXIT_OK},
        {{"apply", "/WAIT", "0", FILE_NAME, "--json"}, 0, 0, EXIT_OK},
        {{"reset", "--wait", "86400"}, MAX_WAIT_SECONDS, 0, EXIT_OK},
        // Adapter 2's write fails: adapter 1's is put back before the lock goes.
        {CHANGING_COMMANDS[2], DEFAULT_WAIT_SECONDS, 2, EXIT_WRITE_RESTORED},
        {{"set", "-1", "MTUSize=1400", "BufferCount=20"}, DEFAULT_WAIT_SECONDS, 2, EXIT_WRITE_RESTORED},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        if (c.nFailingChange != 0)
            platform.registry.FailNthChange(c.nFailingChange, 112);
        platform.bLockBusy = c.lSeconds != 0;
        const ToolRun run = RunTool(platform, c.args);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        const MemoryRegistry& registry = platform.registry;
        const std::size_t nTakes = platform.bLockBusy ? 2 : 1;
        ASSERT_EQ(platform.lockEvents.size(), nTakes + 1);
        EXPECT_EQ(platform.lockEvents[0].lSeconds, 0u);
        const bool bReadsInput = c.args[0] == "apply" || c.args[0] == "dsc";
        EXPECT_EQ(platform.nInputReads, bReadsInput ? 1u : 0u);
        for (std::size_t n = 0; n < nTakes; ++n) {
            const FakeConsolePlatform::LockEvent& taken = platform.lockEvents[n];
            EXPECT_TRUE(taken.bTaken);
            EXPECT_EQ(taken.nInputReads, platform.nInputReads) << "the input is read first";
            EXPECT_EQ(taken.nOpens, 0u);
            EXPECT_EQ(taken.nChanges, 0u);
        }
        EXPECT_EQ(platform.lockEvents[nTakes - 1].lSeconds, c.lSeconds);
        const FakeConsolePlatform::LockEvent& released = platform.lockEvents[nTakes];
        EXPECT_FALSE(released.bTaken);
        EXPECT_NE(registry.Writes().size(), 0u);
        EXPECT_EQ(released.nChanges, registry.Writes().size());
        EXPECT_EQ(released.nOpens, registry.OpenAttempts().size());
        EXPECT_EQ(released.nOpenKeys, 0u);
    }
}

TEST(ConsoleChangeLock, ReadsAndWhatIfRunsNeverAskForIt)
{
    for (const Args& args : {Args{"list"}, Args{"show"}, Args{"capture"}, Args{"test", FILE_NAME}, Args{"export"},
                             Args{"check", "MTUSize=1400"}, Args{"set", "MTUSize=1400", "--what-if"},
                             Args{"reset", "/whatif"}, Args{"apply", FILE_NAME, "--whatif"}, Args{"dsc", "get"},
                             Args{"dsc", "test"}, Args{"dsc", "whatif"}, Args{"dsc", "export"},
                             Args{"set", "--help"}}) {
        SCOPED_TRACE(args[0]);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        // A lock that could not be had would fail any run that asked for it.
        platform.lockAnswer = {LockState::TimedOut, nullptr, 0};
        const ToolRun run = RunTool(platform, args);
        EXPECT_NE(run.nExit, EXIT_CHANGE_IN_PROGRESS) << run.strErr;
        EXPECT_TRUE(platform.lockEvents.empty());
        EXPECT_TRUE(platform.registry.Writes().empty());
    }
}

TEST(ConsoleChangeLock, AWaitThatRunsOutReadsAndWritesNothing)
{
    for (const Args& args : CHANGING_COMMANDS) {
        SCOPED_TRACE(args[0]);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        platform.lockAnswer = {LockState::TimedOut, nullptr, 0};
        const ToolRun run = RunTool(platform, args);
        EXPECT_EQ(run.nExit, EXIT_CHANGE_IN_PROGRESS);
        EXPECT_EQ(run.strOut, "");
        const std::string strWait = "waiting up to 60 s for another change to end";
        const std::string strLine = "another change of the adapters is in progress on this computer; after waiting "
                                    "60 s for it nothing was read or written (--wait SECONDS waits longer)";
        if (args[0] == "dsc")
            EXPECT_EQ(run.strErr, "{\"warn\":\"" + strWait + "\"}\r\n{\"error\":\"" + strLine + "\"}\r\n");
        else
            EXPECT_EQ(run.strErr, "vtnetctl: " + strWait + "\r\nvtnetctl: " + strLine + "\r\n");
        ASSERT_EQ(platform.lockEvents.size(), 2u) << "a try, then the wait; nothing to release";
        EXPECT_EQ(platform.lockEvents[1].lSeconds, DEFAULT_WAIT_SECONDS);
        EXPECT_TRUE(platform.registry.OpenAttempts().empty());
        EXPECT_TRUE(platform.connectedComputers.empty());
        EXPECT_TRUE(platform.registry.Writes().empty());
    }
}

// A file or an instance that cannot be read or used stops the run before it
// asks for the lock, so that it fails at once and holds up no other run.
TEST(ConsoleChangeLock, TheInputIsReadAndParsedBeforeTheLock)
{
    struct Case {
        Args args;
        const char* pszInput;  // standard input, or nullptr for a console
        int nExit;
        std::string strErr;  // its start
    };
    const std::string strOnConsole = "is read from standard input, which is a console here: pipe it in";
    const Case cases[] = {
        {{"apply", "-"}, nullptr, EXIT_USAGE,
         "vtnetctl: FILE - " + strOnConsole + ", as in: type state.json | vtnetctl apply -; nothing was read or "
         "written\r\n"},
        {{"test", "-"}, nullptr, EXIT_USAGE,
         "vtnetctl: FILE - " + strOnConsole + ", as in: type state.json | vtnetctl test -; nothing was read or "
         "written\r\n"},
        {{"dsc", "set"}, nullptr, EXIT_USAGE,
         "{\"error\":\"the instance " + strOnConsole + ", as DSC does; nothing was read or written\"}\r\n"},
        {{"apply", "-"}, R"({"adapters": [{"adapter": "1", "MTUSize": 1400},)", EXIT_USAGE, "vtnetctl: -: "},
        {{"apply", "bad.json"}, nullptr, EXIT_USAGE, "vtnetctl: bad.json: "},
        {{"apply", "C:\\Users"}, nullptr, EXIT_USAGE, "vtnetctl: C:\\Users is a folder, not a file\r\n"},
        {{"apply", "missing.json"}, nullptr, EXIT_NOT_READABLE, "vtnetctl: cannot read missing.json: error 2: "
                                                                "message 2.\r\n"},
        {{"dsc", "set"}, R"({"adapter": "2", "MTUSize": "1400"})", EXIT_USAGE, "{\"error\":\"the instance: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + (c.pszInput != nullptr ? c.pszInput : "(console)"));
        FakeConsolePlatform platform;
        StoreMachine(platform);
        platform.files["bad.json"] = R"({"adapters": [{"adapter": "1", "MTUSize": 1400, "Speed": 1}]})";
        platform.folders.insert("C:\\Users");
        platform.bInputIsConsole = c.pszInput == nullptr;
        if (c.pszInput != nullptr)
            platform.files["-"] = c.pszInput;
        platform.bLockBusy = true;
        const ToolRun run = RunTool(platform, c.args);
        EXPECT_EQ(run.nExit, c.nExit);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr.substr(0, c.strErr.size()), c.strErr);
        EXPECT_EQ(run.strErr.find("waiting"), std::string::npos) << run.strErr;
        // A console is not read at all.
        const bool bConsole = c.pszInput == nullptr && (c.args[1] == "-" || c.args[0] == "dsc");
        EXPECT_EQ(platform.nInputReads, bConsole ? 0u : 1u);
        EXPECT_TRUE(platform.lockEvents.empty());
        EXPECT_TRUE(platform.connectedComputers.empty());
    }
}

// A run that must wait says so once, before it waits; a lock whose last
// holder ended without releasing it is taken, and said to be, and the run
// goes on from what it reads. Under dsc each is a warning line of its own,
// written as it happens, apart from the error line written at the end.
TEST(ConsoleChangeLock, AWaitAndATakenOverLockAreTold)
{
    const std::string strWait = "waiting up to 60 s for another change to end";
    const std::string strTakenOver = "the last run to hold the lock that keeps changes apart ended without "
                                     "releasing it, maybe halfway through its change; what it left is read afresh";
    struct Case {
        Args args;
        bool bBusy;
        LockState answer;
        int nExit;
        std::string strErr;  // all of it, or for an error its start
        const char* pszInstance = nullptr;  // nullptr: the machine's
    };
    const char* const pszRefused = R"({"adapter": "2", "HeaderSplitSize": 4096})";
    const Case cases[] = {
        {CHANGING_COMMANDS[0], true, LockState::Held, EXIT_OK, "vtnetctl: " + strWait + "\r\n"},
        {CHANGING_COMMANDS[3], true, LockState::Held, EXIT_OK, "{\"warn\":\"" + strWait + "\"}\r\n"},
        {CHANGING_COMMANDS[1], false, LockState::TakenOver, EXIT_OK, "vtnetctl: " + strTakenOver + "\r\n"},
        {{"apply", FILE_NAME, "--wait", "5"}, true, LockState::TakenOver, EXIT_OK,
         "vtnetctl: waiting up to 5 s for another change to end\r\nvtnetctl: " + strTakenOver + "\r\n"},
        {CHANGING_COMMANDS[3], true, LockState::TakenOver, EXIT_OK,
         "{\"warn\":\"" + strWait + "\"}\r\n{\"warn\":\"" + strTakenOver + "\"}\r\n"},
        // Adapter 2's set fails a check after the wait: the warning stays apart from the error.
        {CHANGING_COMMANDS[3], true, LockState::Held, EXIT_CHECK_FAILED,
         "{\"warn\":\"" + strWait + "\"}\r\n{\"error\":\"", pszRefused},
        {{"set", "MTUSize=1400", "--wait", "0"}, true, LockState::Held, EXIT_CHANGE_IN_PROGRESS,
         "vtnetctl: another change of the adapters is in progress on this computer; after waiting 0 s for it "
         "nothing was read or written (--wait SECONDS waits longer)\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.strErr);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        if (c.pszInstance != nullptr)
            platform.files["-"] = c.pszInstance;
        platform.bLockBusy = c.bBusy;
        platform.lockAnswer = {c.answer, nullptr, 0};
        const ToolRun run = RunTool(platform, c.args);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        EXPECT_EQ(run.strErr.substr(0, c.strErr.size()), c.strErr);
        if (c.nExit == EXIT_CHECK_FAILED)
            EXPECT_EQ(run.strErr.find("waiting", c.strErr.size()), std::string::npos) << run.strErr;
        else
            EXPECT_EQ(run.strErr, c.strErr);
        EXPECT_EQ(platform.registry.Writes().empty(), c.nExit != EXIT_OK);
    }
}

TEST(ConsoleChangeLock, FailuresOfTheLockAreReportedWithTheSystemsCode)
{
    struct Case {
        ChangeLock answer;
        uint32_t lReleaseCode;
        int nExit;
        std::string strErr;
    };
    const Case cases[] = {
        {{LockState::Failed, "CreatePrivateNamespaceW", 5}, 0, EXIT_OTHER_FAILURE,
         "vtnetctl: cannot take the lock that keeps changes apart (CreatePrivateNamespaceW): error 5: message 5. "
         "(changing it needs an elevated prompt)\r\n"},
        {{LockState::Failed, "WaitForSingleObject", 6}, 0, EXIT_OTHER_FAILURE,
         "vtnetctl: cannot take the lock that keeps changes apart (WaitForSingleObject): error 6: message 6.\r\n"},
        // The change is made: its exit code stands, the failed release is told.
        {{LockState::Held, nullptr, 0}, 288, EXIT_OK,
         "vtnetctl: the command is done, but the lock that keeps changes apart could not be released; it is "
         "released as vtnetctl ends: error 288: message 288.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strErr);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        platform.lockAnswer = c.answer;
        platform.lReleaseCode = c.lReleaseCode;
        const ToolRun run = RunTool(platform, {"set", "-2", "MTUSize=1400"});
        EXPECT_EQ(run.nExit, c.nExit);
        EXPECT_EQ(run.strErr, c.strErr);
        EXPECT_EQ(platform.registry.Writes().size(), c.nExit == EXIT_OK ? 1u : 0u);
    }
}

TEST(ConsoleChangeLock, WaitIsANumberOfSecondsForChangingCommandsOnly)
{
    for (const Args& args : {Args{"set", "MTUSize=1400", "--wait", "x"}, Args{"set", "MTUSize=1400", "--wait", "-1"},
                             Args{"reset", "--wait", "86401"}, Args{"apply", FILE_NAME, "--wait"},
                             Args{"show", "--wait", "5"}, Args{"test", FILE_NAME, "/wait", "5"},
                             Args{"check", "MTUSize=1400", "--wait", "5"}, Args{"dsc", "set", "--wait", "5"}}) {
        SCOPED_TRACE(args[0] + " " + args.back());
        FakeConsolePlatform platform;
        StoreMachine(platform);
        const ToolRun run = RunTool(platform, args);
        EXPECT_EQ(run.nExit, EXIT_USAGE);
        EXPECT_EQ(run.strErr.find("vtnetctl: "), 0u) << run.strErr;
        EXPECT_TRUE(platform.lockEvents.empty());
        EXPECT_TRUE(platform.registry.OpenAttempts().empty());
    }
    FakeConsolePlatform platform;
    const ToolRun run = RunTool(platform, {"set", "MTUSize=1", "--wait", "x"});
    EXPECT_EQ(run.strErr, "vtnetctl: '--wait' needs a number of seconds from 0 to 86400; given 'x' (see 'vtnetctl "
                          "set --help')\r\n");
}

TEST(ConsoleChangeLock, HelpNamesTheWaitAndItsExitCode)
{
    FakeConsolePlatform platform;
    for (const char* pszCommand : {"set", "reset", "apply", "list", "test"}) {
        SCOPED_TRACE(pszCommand);
        const std::string strHelp = RunTool(platform, {pszCommand, "--help"}).strOut;
        const bool bChanges = std::string(pszCommand) != "list" && std::string(pszCommand) != "test";
        EXPECT_EQ(strHelp.find("[--wait SECONDS]") != std::string::npos, bChanges);
        EXPECT_EQ(strHelp.find("(default 60, at most 86400)") != std::string::npos, bChanges);
        EXPECT_NE(strHelp.find("\r\n  8  another change was in progress for all of --wait; nothing was written\r\n"),
                  std::string::npos);
    }
}

}  // namespace
