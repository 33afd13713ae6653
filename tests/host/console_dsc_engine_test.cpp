// The DSC resources as the 3.2 engine calls them, on the in-memory
// registry: what-if through set, the engine's own members in an instance
// passed over, its trace levels on standard error, and the adapter list,
// whose set is apply's, all or nothing across adapters under the lock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* LEVEL_VARIABLE = "DSC_TRACE_LEVEL";

class DscEngineTest : public ::testing::Test {
protected:
    // Adapters 1 to 3 hold 1500, 64, 2048, 128, "NODE-0123456789A".
    void SetUp() override
    {
        for (char cAdapter : {'1', '2', '3'})
            StoreSampleAdapter(platform.registry, cAdapter);
    }

    ToolRun Dsc(std::vector<std::string> args, const std::string& strInstance)
    {
        platform.files["-"] = strInstance;
        args.insert(args.begin(), "dsc");
        return RunTool(platform, args);
    }

    FakeConsolePlatform platform;
};

// Each instance holds one or more of the engine's members, of any JSON
// value; read with them left out, each is in the desired state exactly as
// the plain instance is, for either resource type.
TEST_F(DscEngineTest, TheEnginesOwnMembersArePassedOver)
{
    const char* const apszMembers[] = {
        R"("_inDesiredState": false)",
        R"("_restartRequired": [])",
        R"("_restartRequired": [{"system": "THIS-PC"}, {"service": "x", "nested": [[], {}]}])",
        R"("_metadata": {"whatIf": ["a"], "Microsoft.DSC": {"duration": "PT1S"}})",
        R"("_name": "Adapter 2", "_securityContext": "elevated")",
        R"("_inDesiredState": null, "_metadata": {"_name": {"adapter": "9"}})",
    };
    const ToolRun plain = Dsc({"test"}, R"({"adapter": "2", "MTUSize": 1500})");
    const ToolRun plainList = Dsc({"test", "--list"}, R"({"adapters": [{"adapter": "2", "MTUSize": 1500}]})");
    ASSERT_EQ(plain.nExit, EXIT_OK) << plain.strErr;
    ASSERT_EQ(plainList.nExit, EXIT_OK) << plainList.strErr;
    for (const char* pszMembers : apszMembers) {
        const std::string strMembers = pszMembers;
        const ToolRun run = Dsc({"test"}, R"({"adapter": "2", )" + strMembers + R"(, "MTUSize": 1500})");
        EXPECT_EQ(run.nExit, EXIT_OK) << pszMembers << ": " << run.strErr;
        EXPECT_EQ(run.strOut, plain.strOut) << pszMembers;
        const ToolRun listed = Dsc({"test", "--list"}, "{" + strMembers + R"(, "adapters": [{"adapter": "2", )" +
                                                           strMembers + R"(, "MTUSize": 1500}]})");
        EXPECT_EQ(listed.nExit, EXIT_OK) << pszMembers << ": " << listed.strErr;
        EXPECT_EQ(listed.strOut, plainList.strOut) << pszMembers;
    }
    // Only those: another member starting with _ is still an unknown one.
    EXPECT_EQ(Dsc({"get"}, R"({"adapter": "2", "_exist": true})").nExit, EXIT_USAGE);
    // A desired-state file is no instance: apply still refuses them.
    platform.files["fleet.json"] = R"({"adapters": [{"adapter": "2", "_name": "x"}]})";
    EXPECT_EQ(RunTool(platform, {"apply", "fleet.json"}).nExit, EXIT_USAGE);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

// DSC_TRACE_LEVEL as the engine sets it: lines of that level and the more
// severe ones are written, of warn and above when it is not set.
TEST_F(DscEngineTest, StandardErrorHoldsTheLevelsTheEngineAsksFor)
{
    // Adapter 1's stored BufferSize keeps MTUSize 60000 from being set: a warning.
    const std::string strDrift = R"({"adapter": "1", "MTUSize": 60000})";
    const std::string strWritten = "{\"info\":\"adapter 2 (HKLM\\\\SYSTEM\\\\CurrentControlSet\\\\Services\\\\VTR41NET2"
                                   "\\\\Parameters): written: MTUSize 1500 -> 9000\"}\r\n";
    const std::string strWait = "{\"warn\":\"waiting up to 60 s for another change to end\"}\r\n";
    struct Case {
        std::optional<std::string> level;
        bool bWarns;
        bool bInforms;
    };
    const Case cases[] = {
        {std::nullopt, true, false}, {"error", false, false}, {"warn", true, false}, {"info", true, true},
        {"DEBUG", true, true},       {"trace", true, true},   {"loud", true, false},
    };
    for (const Case& c : cases) {
        platform.environment.clear();
        if (c.level)
            platform.environment[LEVEL_VARIABLE] = *c.level;
        StoreSampleAdapter(platform.registry, '2');
        const std::string strLevel = c.level.value_or("unset");
        const ToolRun drift = Dsc({"test"}, strDrift);
        EXPECT_EQ(drift.nExit, EXIT_OK) << strLevel;
        EXPECT_EQ(drift.strErr.rfind("{\"warn\":\"set refuses the instance as it stands.", 0) == 0, c.bWarns)
            << strLevel << ": " << drift.strErr;
        const ToolRun set = Dsc({"set"}, R"({"adapter": "2", "MTUSize": 9000})");
        EXPECT_EQ(set.nExit, EXIT_OK) << strLevel << ": " << set.strErr;
        EXPECT_EQ(set.strErr, c.bInforms ? strWritten : "") << strLevel;
        // A wait for another run's change is a warning, told before the wait.
        StoreSampleAdapter(platform.registry, '2');
        platform.bLockBusy = true;
        const ToolRun waited = Dsc({"set"}, R"({"adapter": "2", "MTUSize": 9000})");
        platform.bLockBusy = false;
        EXPECT_EQ(waited.nExit, EXIT_OK) << strLevel << ": " << waited.strErr;
        EXPECT_EQ(waited.strErr, (c.bWarns ? strWait : "") + (c.bInforms ? strWritten : "")) << strLevel;
        // An error is written at every level.
        const ToolRun refused = Dsc({"set"}, strDrift);
        EXPECT_EQ(refused.nExit, EXIT_CHECK_FAILED) << strLevel;
        EXPECT_EQ(refused.strErr.rfind("{\"error\":\"Must select larger Buffer Size", 0), 0u) << refused.strErr;
    }
}

TEST_F(DscEngineTest, WhatIfIsSetsAndTakesNoLock)
{
    const std::string strInstance = R"({"adapter": "3", "BufferCount": 32})";
    const ToolRun whatIf = Dsc({"set", "--what-if"}, strInstance);
    EXPECT_EQ(whatIf.nExit, EXIT_OK) << whatIf.strErr;
    EXPECT_EQ(Dsc({"whatif"}, strInstance).strOut, whatIf.strOut);
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_TRUE(platform.lockEvents.empty());
    EXPECT_NE(whatIf.strOut.find("\"_metadata\":{\"whatIf\":[\"adapter 3 (HKLM\\\\SYSTEM\\\\CurrentControlSet"
                                 "\\\\Services\\\\VTR41NET3\\\\Parameters): set would write BufferCount 64 -> 32\"]}"),
              std::string::npos)
        << whatIf.strOut;
    const ToolRun set = Dsc({"set"}, strInstance);
    EXPECT_EQ(set.nExit, EXIT_OK);
    EXPECT_EQ(platform.lockEvents.size(), 2u) << "set takes the lock and gives it up";
    for (const char* pszOperation : {"get", "test", "export"}) {
        const ToolRun wrong = Dsc({pszOperation, "--what-if"}, strInstance);
        EXPECT_EQ(wrong.nExit, EXIT_USAGE) << pszOperation;
        EXPECT_EQ(wrong.strErr, std::string("{\"error\":\"--what-if is set's; ") + pszOperation +
                                    " writes nothing anyway\"}\r\n");
    }
}

const std::string STORED_1 = R"({"adapter":"1","MTUSize":1500,"BufferCount":64,"BufferSize":2048,)"
                             R"("HeaderSplitSize":128,"AdapterNodeName":"NODE-0123456789A"})";

TEST_F(DscEngineTest, ListGetGivesEveryAdapterOrThoseNamedAndExportTheWholeMachine)
{
    const ToolRun every = Dsc({"get", "--list"}, R"({"adapters": []})");
    EXPECT_EQ(every.nExit, EXIT_OK) << every.strErr;
    std::string strStored3 = STORED_1;
    strStored3[12] = '3';
    std::string strStored2 = STORED_1;
    strStored2[12] = '2';
    EXPECT_EQ(every.strOut, "{\"adapters\":[" + STORED_1 + "," + strStored2 + "," + strStored3 + "]}\r\n");
    const ToolRun named = Dsc({"get", "--list"}, R"({"adapters": [{"adapter": "3"}, {"adapter": "1", "MTUSize": 1}]})");
    EXPECT_EQ(named.strOut, "{\"adapters\":[" + strStored3 + "," + STORED_1 + "]}\r\n");
    EXPECT_EQ(Dsc({"export", "--list"}, "not read").strOut, every.strOut);
    const ToolRun missing = Dsc({"get", "--list"}, R"({"adapters": [{"adapter": "4"}]})");
    EXPECT_EQ(missing.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(missing.strErr.rfind("{\"error\":\"adapter 4 is not configured", 0), 0u) << missing.strErr;
}

TEST_F(DscEngineTest, ListTestJudgesEachAdapterAndTheWhole)
{
    const ToolRun run = Dsc({"test", "--list"}, R"({"adapters": [{"adapter": "1", "MTUSize": 1500},
                                                                 {"adapter": "2", "MTUSize": 9000}]})");
    EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
    std::string strStored2 = STORED_1;
    strStored2[12] = '2';
    EXPECT_EQ(run.strOut, "{\"adapters\":[" + STORED_1.substr(0, STORED_1.size() - 1) + ",\"_inDesiredState\":true}," +
                              strStored2.substr(0, strStored2.size() - 1) +
                              ",\"_inDesiredState\":false}],\"_inDesiredState\":false}\r\n[\"adapters\"]\r\n");
    const ToolRun same = Dsc({"test", "--list"}, R"({"adapters": [{"adapter": "3", "BufferSize": 2048}]})");
    EXPECT_NE(same.strOut.find("],\"_inDesiredState\":true}\r\n[]\r\n"), std::string::npos) << same.strOut;
    EXPECT_TRUE(platform.registry.Writes().empty());
}

// set is apply's: every adapter checked first, then written, all or nothing.
TEST_F(DscEngineTest, ListSetIsAllOrNothing)
{
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    const std::string strDocument = R"({"adapters": [{"adapter": "1", "MTUSize": 9000},
                                                    {"adapter": "2", "HeaderSplitSize": 4096},
                                                    {"adapter": "3", "BufferCount": 32}]})";
    const ToolRun refused = Dsc({"set", "--list"}, strDocument);
    EXPECT_EQ(refused.nExit, EXIT_CHECK_FAILED);
    EXPECT_EQ(refused.strOut, "");
    EXPECT_NE(refused.strErr.find("Nothing was written on any adapter."), std::string::npos) << refused.strErr;
    EXPECT_EQ(platform.registry.KeysNow(), before);
    // Held, as apply holds it, from before the first read to after the refusal.
    ASSERT_EQ(platform.lockEvents.size(), 2u);
    EXPECT_TRUE(platform.lockEvents[0].bTaken);
    EXPECT_EQ(platform.lockEvents[0].nOpens, 0u);
    EXPECT_FALSE(platform.lockEvents[1].bTaken);
    EXPECT_EQ(platform.lockEvents[1].nOpenKeys, 0u);
    const ToolRun whatIf = Dsc({"set", "--list", "--what-if"}, strDocument);
    EXPECT_EQ(whatIf.nExit, EXIT_CHECK_FAILED) << "what-if refuses what set refuses";
    EXPECT_EQ(platform.lockEvents.size(), 2u) << "and takes no lock";

    // A write that fails on adapter 3 puts back what adapter 1 was given.
    const std::string strWritable = R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, {"adapter": "3", "BufferCount": 32}]})";
    platform.registry.FailNthChange(2, 1450);
    const ToolRun failed = Dsc({"set", "--list"}, strWritable);
    EXPECT_EQ(failed.nExit, EXIT_WRITE_RESTORED) << failed.strErr;
    EXPECT_EQ(failed.strOut, "");
    EXPECT_EQ(platform.registry.KeysNow(), before);

    platform.environment[LEVEL_VARIABLE] = "info";
    const ToolRun set = Dsc({"set", "--list"}, strWritable);
    EXPECT_EQ(set.nExit, EXIT_OK) << set.strErr;
    EXPECT_EQ(set.strOut.substr(set.strOut.find("\r\n")), "\r\n[\"adapters\"]\r\n");
    EXPECT_NE(set.strOut.find("],\"_restartRequired\":[{\"system\":\"THIS-PC\"}]}"), std::string::npos) << set.strOut;
    EXPECT_EQ(set.strErr.find("{\"info\":\"adapter 1 "), 0u) << set.strErr;
    EXPECT_NE(set.strErr.find("\r\n{\"info\":\"adapter 3 "), std::string::npos) << set.strErr;
    EXPECT_NE(Dsc({"test", "--list"}, strWritable).strOut.find("],\"_inDesiredState\":true}"), std::string::npos);
}

}  // namespace

// "*" is every adapter the machine has, as in the file: an adapter's own
// entry wins for the values it gives, and the adapters come in the
// document's order, "*"'s where it stands.
TEST_F(DscEngineTest, ListTakesEveryAdapterAsTheFileDoes)
{
    const ToolRun star = Dsc({"get", "--list"}, R"({"adapters": [{"adapter": "*"}]})");
    EXPECT_EQ(star.nExit, EXIT_OK) << star.strErr;
    EXPECT_EQ(star.strOut, Dsc({"get", "--list"}, R"({"adapters": []})").strOut);

    const std::string strDocument = R"({"adapters": [{"adapter": "*", "MTUSize": 9000}, {"adapter": "2", "BufferSize": 2048}]})";
    const ToolRun test = Dsc({"test", "--list"}, strDocument);
    EXPECT_EQ(test.nExit, EXIT_OK) << test.strErr;
    std::string strJudged;
    for (const char* pszJudged : {"1\",false", "3\",false", "2\",false"}) {
        std::string strStored = STORED_1.substr(0, STORED_1.size() - 1);
        strStored[12] = pszJudged[0];
        strJudged += (strJudged.empty() ? "" : ",") + strStored + ",\"_inDesiredState\":" + (pszJudged + 3) + "}";
    }
    EXPECT_EQ(test.strOut, "{\"adapters\":[" + strJudged + "],\"_inDesiredState\":false}\r\n[\"adapters\"]\r\n");
    EXPECT_TRUE(platform.registry.Writes().empty());

    const ToolRun set = Dsc({"set", "--list"}, strDocument);
    EXPECT_EQ(set.nExit, EXIT_OK) << set.strErr;
    EXPECT_EQ(platform.registry.Writes().size(), 3u) << "MTUSize on each of the three adapters";
    const ToolRun after = Dsc({"test", "--list"}, R"({"adapters": [{"adapter": "1", "MTUSize": 9000},
                                                                   {"adapter": "2", "MTUSize": 9000},
                                                                   {"adapter": "3", "MTUSize": 9000}]})");
    EXPECT_NE(after.strOut.find("],\"_inDesiredState\":true}"), std::string::npos) << after.strOut;

    FakeConsolePlatform bare;
    bare.files["-"] = R"({"adapters": [{"adapter": "*", "MTUSize": 9000}]})";
    const ToolRun none = RunTool(bare, {"dsc", "set", "--list"});
    EXPECT_EQ(none.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(none.strOut, "");
    EXPECT_EQ(none.strErr.rfind("{\"error\":\"the instance names every adapter (\\\"*\\\") and no other", 0), 0u)
        << none.strErr;
}
