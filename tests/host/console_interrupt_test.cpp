// Ctrl-C, Ctrl-Break and the closing of the console window: one that comes
// before a run's first write ends it with nothing written; one that comes
// during its writes lets them, or their put-backs, and the record end, and
// the run ends as it would have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/command_line.h"
#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "fleet.json";
constexpr const char* INTERRUPTED = "interrupted (Ctrl-C, Ctrl-Break or the console window closed) ";

using Args = std::vector<std::string>;
using InterruptAt = FakeConsolePlatform::InterruptAt;

// Adapters 1 and 2 as in the sample, "Bind" naming 1; a file and a DSC
// instance that change both or one of them.
void StoreMachine(FakeConsolePlatform& platform)
{
    StoreSampleAdapter(platform.registry, '1');
    StoreSampleAdapter(platform.registry, '2');
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('1'));
    platform.files[FILE_NAME] = R"({"adapters": [{"adapter": "1", "MTUSize": 1400, "BufferCount": 20},
                                                {"adapter": "2", "MTUSize": 1400}]})";
    platform.files["-"] = R"({"adapter": "2", "MTUSize": 1400, "BufferCount": 20})";
}

// The error line as a text line, or as DSC's.
std::string ErrorLine(const Args& args, const std::string& strText)
{
    return args[0] == "dsc" ? "{\"error\":\"" + strText + "\"}\r\n" : "vtnetctl: " + strText + "\r\n";
}

const Args CHANGING_COMMANDS[] = {
    {"set", "MTUSize=1400", "BufferCount=20"},
    {"reset", "-2", "MTUSize"},
    {"apply", FILE_NAME},
    {"dsc", "set"},
};

TEST(ConsoleInterrupt, OneBeforeTheFirstWriteEndsTheRunWithNothingWritten)
{
    for (const Args& args : CHANGING_COMMANDS) {
        for (const InterruptAt at : {InterruptAt::LockWait, InterruptAt::LockTaken}) {
            const bool bInWait = at == InterruptAt::LockWait;
            SCOPED_TRACE(args[0] + (bInWait ? ", waiting for the lock" : ", the lock taken"));
            FakeConsolePlatform platform;
            StoreMachine(platform);
            const MemoryRegistry::Keys before = platform.registry.KeysNow();
            platform.bLockBusy = bInWait;
            platform.interruptAt = at;
            const ToolRun run = RunTool(platform, args);
            EXPECT_EQ(run.nExit, EXIT_INTERRUPTED);
            EXPECT_EQ(run.strOut, "");
            const std::string strWait = "waiting up to 60 s for another change to end";
            const std::string strWaitLine = args[0] == "dsc" ? "{\"warn\":\"" + strWait + "\"}\r\n"
                                                             : "vtnetctl: " + strWait + "\r\n";
            EXPECT_EQ(run.strErr,
                      bInWait ? strWaitLine + ErrorLine(args, std::string(INTERRUPTED) +
                                                                  "while waiting for another change to end; "
                                                                  "nothing was read or written")
                              : ErrorLine(args, std::string(INTERRUPTED) +
                                                    "before the first write; nothing was written"));
            EXPECT_TRUE(platform.registry.Writes().empty());
            EXPECT_EQ(platform.registry.KeysNow(), before);
            EXPECT_TRUE(platform.events.empty());
            EXPECT_EQ(platform.nUncaughtInterrupts, 0u);
            // Interrupted waiting: never held, never released. Taken: released.
            EXPECT_EQ(platform.lockEvents.back().bTaken, bInWait);
            EXPECT_EQ(platform.registry.OpenAttempts().empty(), bInWait);
            EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);
        }
    }
}

TEST(ConsoleInterrupt, OneDuringTheWritesLetsThemAndTheRecordEndAsTheyWould)
{
    struct Case {
        Args args;
        int nInterruptAt;    // the write or put-back it comes before
        int nFailingChange;  // 0: every write succeeds
        int nExit;
    };
    const Case cases[] = {
        {CHANGING_COMMANDS[0], 1, 0, EXIT_OK},
        {CHANGING_COMMANDS[0], 2, 0, EXIT_OK},
        {CHANGING_COMMANDS[1], 1, 0, EXIT_OK},
        {CHANGING_COMMANDS[2], 2, 0, EXIT_OK},
        {CHANGING_COMMANDS[2], 3, 0, EXIT_OK},
        {CHANGING_COMMANDS[3], 2, 0, EXIT_OK},
        // Adapter 2's write fails: the interrupt comes before adapter 1's
        // writes are put back, or during them.
        {CHANGING_COMMANDS[2], 3, 3, EXIT_WRITE_RESTORED},
        {CHANGING_COMMANDS[2], 4, 3, EXIT_WRITE_RESTORED},
        {CHANGING_COMMANDS[2], 5, 3, EXIT_WRITE_RESTORED},
        {CHANGING_COMMANDS[0], 3, 2, EXIT_WRITE_RESTORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + ", interrupted before change " + std::to_string(c.nInterruptAt));
        FakeConsolePlatform uninterrupted;
        StoreMachine(uninterrupted);
        FakeConsolePlatform platform;
        StoreMachine(platform);
        if (c.nFailingChange != 0) {
            uninterrupted.registry.FailNthChange(c.nFailingChange, 112);
            platform.registry.FailNthChange(c.nFailingChange, 112);
        }
        bool bCame = false;
        platform.registry.beforeChange = [&](int nChange) {
            if (nChange == c.nInterruptAt) {
                platform.Interrupt();
                bCame = true;
            }
        };
        const ToolRun expected = RunTool(uninterrupted, c.args);
        const ToolRun run = RunTool(platform, c.args);
        ASSERT_TRUE(bCame);
        EXPECT_EQ(platform.nUncaughtInterrupts, 0u);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        EXPECT_EQ(run.nExit, expected.nExit);
        EXPECT_EQ(run.strOut, expected.strOut);
        EXPECT_EQ(run.strErr, expected.strErr);
        EXPECT_EQ(platform.registry.Writes().size(), uninterrupted.registry.Writes().size());
        EXPECT_EQ(platform.registry.KeysNow(), uninterrupted.registry.KeysNow());
        ASSERT_EQ(platform.events.size(), uninterrupted.events.size());
        EXPECT_FALSE(platform.events.empty());
        for (std::size_t n = 0; n < platform.events.size(); ++n) {
            EXPECT_EQ(platform.events[n].lEventId, uninterrupted.events[n].lEventId);
            EXPECT_EQ(platform.events[n].inserts, uninterrupted.events[n].inserts);
        }
        EXPECT_FALSE(platform.lockEvents.back().bTaken) << "released at the end";
    }
}

TEST(ConsoleInterrupt, HelpNamesItsExitCode)
{
    FakeConsolePlatform platform;
    const std::string strHelp = RunTool(platform, {"set", "--help"}).strOut;
    EXPECT_NE(strHelp.find("\r\n  9  interrupted (Ctrl-C) before the first write; nothing was written\r\n"),
              std::string::npos)
        << strHelp;
}

}  // namespace
