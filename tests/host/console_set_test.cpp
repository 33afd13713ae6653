// set and reset on the in-memory registry: the checks before any write,
// only what differs written, idempotence, and the restore after a failure.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "registry/registry_access.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

using Value = MemoryRegistry::Value;

Value Dword(uint32_t lValue)
{
    return Value{VALUE_TYPE_DWORD,
                 {static_cast<unsigned char>(lValue), static_cast<unsigned char>(lValue >> 8),
                  static_cast<unsigned char>(lValue >> 16), static_cast<unsigned char>(lValue >> 24)}};
}

// Not a type the driver's values take: 4 bytes that are no number of theirs.
constexpr uint32_t VALUE_TYPE_DWORD_BIG_ENDIAN = 5;

std::vector<unsigned char> Bytes(const std::string& strBytes)
{
    return std::vector<unsigned char>(strBytes.begin(), strBytes.end());
}

Value Sz(const std::string& strText)
{
    Value value{VALUE_TYPE_SZ, std::vector<unsigned char>(strText.begin(), strText.end())};
    value.abData.push_back(0);
    return value;
}

class ConsoleSetTest : public ::testing::Test {
protected:
    // Adapter 1 holds 1500, 64, 2048, 128, "NODE-0123456789A"; "Bind" names it.
    void SetUp() override
    {
        StoreSampleAdapter(platform.registry, '1');
        platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('1'));
    }

    ToolRun Run(const std::vector<std::string>& args) { return RunTool(platform, args); }

    const Value* Stored(const char* pszName) const
    {
        return platform.registry.Find(ParametersPath('1'), pszName);
    }

    std::vector<std::string> WrittenNames() const
    {
        std::vector<std::string> names;
        for (const auto& write : platform.registry.Writes())
            names.push_back((write.bDeleted ? "-" : "") + write.strName);
        return names;
    }

    FakeConsolePlatform platform;
};

TEST_F(ConsoleSetTest, WritesOnlyTheValuesThatDifferInTheirOrderAndForm)
{
    const ToolRun run = Run({"set", "AdapterNodeName=0123456789ABCDEF", "MTUSize=9000"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"MTUSize", "AdapterNodeName"}));
    EXPECT_EQ(*Stored("MTUSize"), Dword(9000));
    EXPECT_EQ(*Stored("AdapterNodeName"), Sz("0123456789ABCDEF"));
    EXPECT_NE(run.strOut.find("2 values written."), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("The driver reads its parameters when it starts"), std::string::npos);
    // "Bind" was read through a key opened to query; the adapter's key to query and set.
    EXPECT_EQ(platform.registry.OpenAttempts(),
              (std::vector<std::string>{LINKAGE_PATH_TEXT, ParametersPath('1')}));
    EXPECT_EQ(platform.registry.OpenAccesses(),
              (std::vector<KeyAccess>{KeyAccess::Query, KeyAccess::QueryAndSet}));
    EXPECT_EQ(platform.registry.OpenKeyCount(), 0u);
}

TEST_F(ConsoleSetTest, TheSameSetTwiceWritesNothingTheSecondTime)
{
    const std::vector<std::string> args = {"set", "-1", "BufferSize=0x1000", "BufferCount=128", "--json"};
    ASSERT_EQ(Run(args).nExit, EXIT_OK);
    ASSERT_EQ(platform.registry.Writes().size(), 2u);
    const ToolRun again = Run(args);
    EXPECT_EQ(again.nExit, EXIT_OK);
    EXPECT_EQ(platform.registry.Writes().size(), 2u);
    EXPECT_NE(again.strOut.find("\"changed\":false,\"restartNeeded\":false"), std::string::npos)
        << again.strOut;
    const ToolRun text = Run({"set", "-1", "BufferSize=4096"});
    EXPECT_EQ(text.nExit, EXIT_OK);
    EXPECT_NE(text.strOut.find("No change"), std::string::npos);
    EXPECT_EQ(text.strOut.find("The driver reads"), std::string::npos);
}

TEST_F(ConsoleSetTest, ValuesStoredInAnotherFormAreWrittenWithTheirEffectiveValue)
{
    const std::string strPath = ParametersPath('1');
    platform.registry.SetValue(strPath, "MTUSize", VALUE_TYPE_BINARY, Dword(1500).abData);
    platform.registry.RemoveValue(strPath, "BufferCount");
    const ToolRun run = Run({"set", "-1", "HeaderSplitSize=24"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"MTUSize", "BufferCount", "HeaderSplitSize"}));
    // The dialog would have shown 1500 (any 4-byte value), and the default for the absent one.
    EXPECT_EQ(*Stored("MTUSize"), Dword(1500));
    EXPECT_EQ(*Stored("BufferCount"), Dword(32));
    EXPECT_NE(run.strOut.find("1500 (REG_BINARY)"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("32 (absent)"), std::string::npos) << run.strOut;
    EXPECT_NE(Run({"set", "-1", "HeaderSplitSize=24"}).strOut.find("No change"), std::string::npos);
}

struct UnreadableCase {
    const char* pszName;
    const char* pszValue;
    Value stored;
    const char* pszHow;  // how the refusal says it is stored
};

const UnreadableCase UNREADABLE[] = {
    {"NameTooLong", "AdapterNodeName", Value{VALUE_TYPE_SZ, std::vector<unsigned char>(37, 'n')},
     "AdapterNodeName under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters is stored as "
     "REG_SZ of 37 bytes, too long, so only its default could be written over it: name it to replace it, as "
     "in AdapterNodeName=... or 'vtnetctl reset -1 AdapterNodeName'. Nothing was written.\r\n"},
    {"NameWithoutTerminator", "AdapterNodeName", Value{VALUE_TYPE_SZ, std::vector<unsigned char>(32, 'n')},
     "is stored as REG_SZ of 32 bytes, no terminator,"},
    {"NumberOfTwoBytes", "BufferSize", Value{VALUE_TYPE_DWORD, {0x00, 0x08}},
     "BufferSize under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters is stored as REG_DWORD "
     "of 2 bytes, wrong size,"},
    {"NumberOfEightBytes", "MTUSize", Value{VALUE_TYPE_BINARY, std::vector<unsigned char>(8, 1)},
     "'vtnetctl reset -1 MTUSize'"},
    // What a load reads of these is not all they hold.
    {"NameWithASecondString", "AdapterNodeName",
     Value{VALUE_TYPE_MULTI_SZ, Bytes(std::string("VTR4150-ADAPT-01\0SECOND-NAME\0\0", 30))},
     "AdapterNodeName under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters is stored as "
     "REG_MULTI_SZ of 30 bytes with more after its end, so only what it reads as could be written over it: name "
     "it to replace it, as in AdapterNodeName=... or 'vtnetctl reset -1 AdapterNodeName'. Nothing was written.\r\n"},
    {"NameWithMoreAfterItsTerminator", "AdapterNodeName",
     Value{VALUE_TYPE_SZ, Bytes(std::string("VTR4150-ADAPT-01\0REV-B7\0", 24))},
     "is stored as REG_SZ of 24 bytes with more after its end, so only what it reads as"},
    {"NumberBigEndian", "MTUSize", Value{VALUE_TYPE_DWORD_BIG_ENDIAN, {0x00, 0x00, 0x23, 0x28}},
     "MTUSize under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters is stored as "
     "REG_DWORD_BIG_ENDIAN of 4 bytes, not a number type, so only what it reads as could be written over it"},
    {"NumberAsText", "BufferSize", Value{VALUE_TYPE_SZ, Bytes(std::string("900", 4))},
     "is stored as REG_SZ of 4 bytes, not a number type,"},
};

class UnreadableValueTest : public ConsoleSetTest, public ::testing::WithParamInterface<UnreadableCase> {};

// A default stands in for bytes that are really there: a set that does not
// name the value is refused, one that names it replaces it.
TEST_P(UnreadableValueTest, IsReplacedOnlyWhenNamed)
{
    const UnreadableCase& unreadable = GetParam();
    platform.registry.SetValue(ParametersPath('1'), unreadable.pszValue, unreadable.stored.lType,
                               unreadable.stored.abData);
    const std::string strOther = std::string(unreadable.pszValue) == "MTUSize" ? "BufferCount=8" : "MTUSize=9000";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "-1", strOther}, {"set", "-1", strOther, "--what-if", "--json"},
          {"reset", "-1", strOther.substr(0, strOther.find('='))}}) {
        const ToolRun refused = Run(args);
        EXPECT_EQ(refused.nExit, EXIT_CHECK_FAILED) << args[0];
        EXPECT_EQ(refused.strOut, "");
        EXPECT_EQ(refused.strErr.rfind("vtnetctl: ", 0), 0u);
        EXPECT_NE(refused.strErr.find(unreadable.pszHow), std::string::npos) << refused.strErr;
        EXPECT_EQ(refused.strErr.find("\r\n"), refused.strErr.size() - 2) << refused.strErr;
    }
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(*Stored(unreadable.pszValue), unreadable.stored);

    const ToolRun named = Run({"reset", "-1", unreadable.pszValue});
    EXPECT_EQ(named.nExit, EXIT_OK) << named.strErr;
    EXPECT_EQ(WrittenNames(), std::vector<std::string>{unreadable.pszValue});
    EXPECT_EQ(Run({"set", "-1", strOther}).nExit, EXIT_OK);
}

INSTANTIATE_TEST_SUITE_P(Console, UnreadableValueTest, ::testing::ValuesIn(UNREADABLE),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Only NULs after a name's terminator lose nothing when it is rewritten
// as a save writes it: no reason to refuse a set that does not name it.
TEST_F(ConsoleSetTest, NulsAfterANamesEndAreRewrittenWithoutBeingNamed)
{
    for (const Value& held : {Value{VALUE_TYPE_MULTI_SZ, Bytes(std::string("NODE-0123456789A\0\0", 18))},
                              Value{VALUE_TYPE_SZ, Bytes(std::string("NODE-0123456789A\0\0\0", 19))}}) {
        platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", held.lType, held.abData);
        const ToolRun run = Run({"set", "-1", "MTUSize=1400"});
        EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
        EXPECT_EQ(*Stored("AdapterNodeName"), Sz("NODE-0123456789A"));
    }
}

TEST_F(ConsoleSetTest, AnUnreadableNameIsReplacedByASetThatGivesIt)
{
    platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", VALUE_TYPE_SZ,
                               std::vector<unsigned char>(37, 'n'));
    const ToolRun run = Run({"set", "-1", "MTUSize=9000", "AdapterNodeName=VTR4150-ADAPT-01"});
    EXPECT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(*Stored("AdapterNodeName"), Sz("VTR4150-ADAPT-01"));
}

struct CheckCase {
    const char* pszName;
    std::vector<std::string> assignments;
    const char* pszMessage;
    const char* pszDetail;  // what set says after the message, on the same line
    const char* pszLater = nullptr;  // the line of a second check that fails, in the dialog's order
};

const CheckCase FAILED_CHECKS[] = {
    {"MtuBelowRange", {"MTUSize=139"}, "MTU Size parameter out of range",
     ": MTUSize 139 (given) must be 140 to 65280. Nothing was written.\r\n"},
    {"CountAboveRange", {"BufferCount=129"}, "Buffer Count parameter out of range",
     ": BufferCount 129 (given) must be 8 to 128. Nothing was written.\r\n"},
    {"SizeBelowRange", {"BufferSize=511"}, "Buffer Size parameter out of range",
     ": BufferSize 511 (given) must be 512 to 65536. Nothing was written.\r\n"},
    {"MtuAgainstSize", {"MTUSize=65280", "BufferSize=2838"}, "Must select larger Buffer Size for specified MTU Size",
     ": MTUSize 65280 (given) needs BufferSize at least 2839; BufferSize is 2838 (given). Nothing was written.\r\n"},
    {"MtuAgainstStoredSize", {"MTUSize=50000"}, "Must select larger Buffer Size for specified MTU Size",
     ": MTUSize 50000 (given) needs BufferSize at least 2174; BufferSize is 2048 (stored)."},
    {"SplitBelowMinimum", {"HeaderSplitSize=23"},
     "Header Split Size out of range (must be at least 24 and < Buffer Size)",
     ": HeaderSplitSize 23 (given) must be 0, or 24 to 2047 with BufferSize 2048 (stored)."},
    {"SplitAgainstStoredSize", {"HeaderSplitSize=2048"}, "Header Split Size out of range",
     ": HeaderSplitSize 2048 (given) must be 0, or 24 to 2047 with BufferSize 2048 (stored)."},
    // As in the dialog, the MTU check comes before the header split check.
    {"MtuReportedBeforeSplit", {"HeaderSplitSize=23", "MTUSize=65280", "BufferSize=2838"},
     "Must select larger Buffer Size", ": MTUSize 65280 (given) needs",
     "vtnetctl: Header Split Size out of range (must be at least 24 and < Buffer Size): HeaderSplitSize 23 (given) "
     "must be 0, or 24 to 2837 with BufferSize 2838 (given). Nothing was written.\r\n"},
    {"NameOfFifteen", {"AdapterNodeName=0123456789ABCDE"},
     "Adapter Node Name must be 16 characters or NULL",
     ": AdapterNodeName \"0123456789ABCDE\" (given) has 15 characters; it must be empty or have exactly 16."},
    {"NameOfSeventeen", {"AdapterNodeName=0123456789ABCDEFG"}, "Adapter Node Name must be 16", "has 17 characters"},
    {"NameLongerThanTheRegistryBuffer", {std::string("AdapterNodeName=") + std::string(200, 'n')},
     "Adapter Node Name must be 16", "has 200 characters"},
};

class ConsoleFailedCheckTest : public ConsoleSetTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ConsoleFailedCheckTest, WritesNothingAndExitsThree)
{
    std::vector<std::string> args = {"set", "-1"};
    args.insert(args.end(), GetParam().assignments.begin(), GetParam().assignments.end());
    const auto before = platform.registry.KeysNow();
    const ToolRun run = Run(args);
    EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED);
    EXPECT_EQ(run.strErr.rfind(std::string("vtnetctl: ") + GetParam().pszMessage, 0), 0u) << run.strErr;
    EXPECT_NE(run.strErr.find(GetParam().pszDetail), std::string::npos) << run.strErr;
    EXPECT_NE(run.strErr.find(". Nothing was written.\r\n"), std::string::npos) << run.strErr;
    const std::size_t nFirstEnd = run.strErr.find("\r\n") + 2;
    EXPECT_EQ(run.strErr.substr(nFirstEnd), GetParam().pszLater != nullptr ? GetParam().pszLater : "")
        << "a line for each failed check: " << run.strErr;
    EXPECT_EQ(run.strOut, "");
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.KeysNow(), before);

    args[0] = "check";
    args.erase(args.begin() + 1);
    const std::size_t nOpens = platform.registry.OpenAttempts().size();
    const ToolRun check = Run(args);
    // check starts from the defaults, whose Buffer Size (4096) takes a split of 2048 and an MTU of 50000.
    const bool bPassesOnDefaults =
        GetParam().assignments[0] == "HeaderSplitSize=2048" || GetParam().assignments[0] == "MTUSize=50000";
    EXPECT_EQ(check.nExit, bPassesOnDefaults ? EXIT_OK : EXIT_CHECK_FAILED);
    if (!bPassesOnDefaults) {
        EXPECT_EQ(check.strErr.rfind(std::string("vtnetctl: ") + GetParam().pszMessage, 0), 0u) << check.strErr;
        EXPECT_NE(check.strErr.find(" (given) "), std::string::npos) << check.strErr;
    }
    EXPECT_EQ(platform.registry.OpenAttempts().size(), nOpens) << "check reads no registry";
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleFailedCheckTest, ::testing::ValuesIn(FAILED_CHECKS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ConsoleSetTest, TheWholeSetIsCheckedNotOnlyTheValuesGiven)
{
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "short");
    const ToolRun run = Run({"set", "-1", "MTUSize=9000"});
    EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED);
    EXPECT_NE(run.strErr.find("Adapter Node Name must be 16 characters or NULL"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(Run({"set", "-1", "MTUSize=9000", "AdapterNodeName="}).nExit, EXIT_OK);
    EXPECT_EQ(*Stored("AdapterNodeName"), Sz(""));
}

TEST_F(ConsoleSetTest, WhatIfReportsTheChangesAndOnlyQueries)
{
    const ToolRun run = Run({"set", "-1", "MTUSize=9000", "--what-if", "--json"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_TRUE(platform.registry.Writes().empty());
    EXPECT_EQ(platform.registry.OpenAccesses(), (std::vector<KeyAccess>{KeyAccess::Query}));
    // What a real run would need, so that a desired-state test can predict it.
    EXPECT_NE(run.strOut.find("\"whatIf\":true,\"changed\":true,\"restartNeeded\":true"), std::string::npos);
    EXPECT_NE(run.strOut.find("\"MTUSize\":{\"old\":1500,\"stored\":true,\"new\":9000,\"changed\":true}"),
              std::string::npos);
    EXPECT_NE(run.strOut.find("\"BufferCount\":{\"old\":64,\"stored\":true,\"new\":64,\"changed\":false}"),
              std::string::npos);
    const ToolRun text = Run({"reset", "-1", "--what-if"});
    EXPECT_NE(text.strOut.find("What if: 5 values would be written; nothing was written.\r\n"
                               "A restart would be needed"),
              std::string::npos)
        << text.strOut;
    const ToolRun unchanged = Run({"set", "-1", "MTUSize=1500", "--what-if", "--json"});
    EXPECT_NE(unchanged.strOut.find("\"changed\":false,\"restartNeeded\":false"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

TEST_F(ConsoleSetTest, ResetGivesTheNamedValuesOrAllFiveTheirDefaults)
{
    ASSERT_EQ(Run({"reset", "-1", "mtusize", "BufferCount"}).nExit, EXIT_OK);
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"MTUSize", "BufferCount"}));
    EXPECT_EQ(*Stored("MTUSize"), Dword(8192));
    EXPECT_EQ(*Stored("BufferCount"), Dword(32));
    ASSERT_EQ(Run({"reset", "-1"}).nExit, EXIT_OK);
    EXPECT_EQ(*Stored("BufferSize"), Dword(4096));
    EXPECT_EQ(*Stored("HeaderSplitSize"), Dword(0));
    EXPECT_EQ(*Stored("AdapterNodeName"), Sz(""));
    EXPECT_EQ(platform.registry.Writes().size(), 5u);
}

TEST_F(ConsoleSetTest, AFailedWritePutsBackEveryEarlierWriteAnAbsentValueDeletedAgain)
{
    const std::string strPath = ParametersPath('1');
    // A value of 300 bytes, more than a first read takes, and one that is absent.
    platform.registry.SetValue(strPath, "MTUSize", VALUE_TYPE_BINARY, std::vector<unsigned char>(300, 7));
    platform.registry.RemoveValue(strPath, "BufferCount");
    const MemoryRegistry::Keys keys = platform.registry.KeysNow();
    platform.registry.FailWrites("BufferSize", 1450);

    const ToolRun run = Run({"set", "-1", "MTUSize=9000", "BufferSize=4096", "HeaderSplitSize=0"});
    EXPECT_EQ(run.nExit, EXIT_WRITE_RESTORED);
    EXPECT_EQ(run.strOut, "");
    EXPECT_NE(run.strErr.find("vtnetctl: writing BufferSize under HKLM\\" + strPath +
                              " failed: error 1450: message 1450.\r\n"),
              std::string::npos)
        << run.strErr;
    EXPECT_NE(run.strErr.find("vtnetctl: every value written before it was put back as it was\r\n"),
              std::string::npos);
    EXPECT_EQ(WrittenNames(),
              (std::vector<std::string>{"MTUSize", "BufferCount", "-BufferCount", "MTUSize"}));
    EXPECT_EQ(platform.registry.KeysNow(), keys);
}

TEST_F(ConsoleSetTest, AFailedRestoreNamesEachValueLeftChanged)
{
    platform.registry.FailWrites("BufferSize", 1450);
    // Changes: MTUSize, BufferCount, BufferSize (refused), then BufferCount and MTUSize put back.
    platform.registry.FailNthChange(5, 21);
    const ToolRun run = Run({"set", "-1", "MTUSize=9000", "BufferCount=8", "BufferSize=4096"});
    EXPECT_EQ(run.nExit, EXIT_WRITE_LEFT);
    EXPECT_NE(run.strErr.find("vtnetctl: putting back MTUSize failed, so it is left changed: error 21: "
                              "message 21.\r\n"),
              std::string::npos)
        << run.strErr;
    EXPECT_EQ(run.strErr.find("BufferCount failed"), std::string::npos);
    EXPECT_EQ(*Stored("MTUSize"), Dword(9000));
    EXPECT_EQ(*Stored("BufferCount"), Dword(64));
}

TEST_F(ConsoleSetTest, AFailedFirstWriteHasNothingToPutBack)
{
    platform.registry.FailWrites("MTUSize", 112);
    const ToolRun run = Run({"set", "-1", "MTUSize=9000", "BufferCount=8"});
    EXPECT_EQ(run.nExit, EXIT_WRITE_RESTORED);
    EXPECT_NE(run.strErr.find("vtnetctl: nothing had been written before it"), std::string::npos);
    EXPECT_TRUE(platform.registry.Writes().empty());
}

// RPC_S_CALL_FAILED: Remote Registry can answer so after the server made the write.
constexpr uint32_t CALL_FAILED = 1726;

// Whatever putting a value back is answered, the value is read back, and
// that read says whether it is back: a delete answered "not there" or a
// write answered as done may have left it changed, and a call answered with
// a failure may have been made.
TEST_F(ConsoleSetTest, APutBackIsWhatTheValueReadsBackAs)
{
    struct Case {
        const char* pszName;
        int nChange;             // after MTUSize, BufferCount, BufferSize (refused): 4 BufferCount, 5 MTUSize
        uint32_t lCode;
        bool bMade;              // the change made before the code comes back
        int nExit;
        std::string strPutBack;  // the line of standard error between the failed write's and the last
        std::optional<Value> mtu;
        Value bufferCount;
    };
    const std::string strFailed =
        "vtnetctl: writing BufferSize under HKLM\\" + ParametersPath('1') + " failed: error 1450: message 1450.\r\n";
    const std::string strRestored = "vtnetctl: every value written before it was put back as it was\r\n";
    const Case cases[] = {
        {"DeleteAnsweredNotThere", 5, RESULT_FILE_NOT_FOUND, false, EXIT_WRITE_LEFT,
         "vtnetctl: putting back MTUSize failed, so it is left changed: error 2: message 2.\r\n", Dword(9000),
         Dword(64)},
        {"DeleteAnsweredAsDone", 5, RESULT_SUCCESS, false, EXIT_WRITE_LEFT,
         "vtnetctl: putting back MTUSize was answered as done, but it does not read back as it was, so it is left "
         "changed\r\n",
         Dword(9000), Dword(64)},
        {"DeleteMadeThenFailed", 5, CALL_FAILED, true, EXIT_WRITE_RESTORED,
         "vtnetctl: putting back MTUSize failed, but it reads back as it was, so it is put back: error 1726: "
         "message 1726.\r\n",
         std::nullopt, Dword(64)},
        {"WriteAnsweredAsDone", 4, RESULT_SUCCESS, false, EXIT_WRITE_LEFT,
         "vtnetctl: putting back BufferCount was answered as done, but it does not read back as it was, so it is "
         "left changed\r\n",
         std::nullopt, Dword(8)},
        {"WriteMadeThenFailed", 4, CALL_FAILED, true, EXIT_WRITE_RESTORED,
         "vtnetctl: putting back BufferCount failed, but it reads back as it was, so it is put back: error 1726: "
         "message 1726.\r\n",
         std::nullopt, Dword(64)},
    };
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
        const ToolRun run = Run({"set", "-1", "MTUSize=9000", "BufferCount=8", "BufferSize=4096"});
        EXPECT_EQ(run.nExit, c.nExit);
        EXPECT_EQ(run.strErr, strFailed + c.strPutBack + (c.nExit == EXIT_WRITE_RESTORED ? strRestored : ""));
        const Value* pMtu = Stored("MTUSize");
        EXPECT_EQ(pMtu != nullptr ? std::optional<Value>(*pMtu) : std::nullopt, c.mtu);
        EXPECT_EQ(*Stored("BufferCount"), c.bufferCount);
        EXPECT_EQ(platform.registry.KeysNow() == start.KeysNow(), c.nExit == EXIT_WRITE_RESTORED);
    }
}

// A write that fails after it was made is put back with the ones before it.
TEST_F(ConsoleSetTest, AWriteThatFailsAfterItWasMadeIsPutBackToo)
{
    struct Case {
        const char* pszName;
        int nFailingChange;       // made, then answered with CALL_FAILED
        int nRefusedChange;       // 0, or refused with 21 without being made
        int nExit;
        std::vector<std::string> written;
        std::vector<std::string> lines;  // of standard error, in order
    };
    const std::string strFailed =
        "vtnetctl: writing BufferCount under HKLM\\" + ParametersPath('1') + " failed: error 1726: message 1726.";
    const std::string strBack = "vtnetctl: BufferCount did not read back as it was after the failed write, so it was "
                                "put back as it was too";
    const Case cases[] = {
        {"AfterAnEarlierWrite", 2, 0, EXIT_WRITE_RESTORED, {"MTUSize", "BufferCount", "-BufferCount", "MTUSize"},
         {strFailed, strBack, "vtnetctl: every value written before it was put back as it was"}},
        {"AsTheFirstWrite", 1, 0, EXIT_WRITE_RESTORED, {"BufferCount", "-BufferCount"},
         {strFailed, strBack, "vtnetctl: nothing had been written before it"}},
        {"AndItsRestoreFails", 2, 3, EXIT_WRITE_LEFT, {"MTUSize", "BufferCount", "MTUSize"},
         {strFailed, "vtnetctl: putting back BufferCount failed, so it is left changed: error 21: message 21."}},
    };
    // BufferCount is absent, so that putting it back deletes it again.
    platform.registry.RemoveValue(ParametersPath('1'), "BufferCount");
    const MemoryRegistry start = platform.registry;
    const MemoryRegistry::Keys before = start.KeysNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        platform.registry = start;
        platform.registry.FailNthChangeAfterMaking(c.nFailingChange, CALL_FAILED);
        if (c.nRefusedChange != 0)
            platform.registry.FailNthChange(c.nRefusedChange, 21);
        std::vector<std::string> args = {"set", "-1", "BufferCount=8"};
        if (c.nFailingChange == 2)
            args.push_back("MTUSize=9000");
        const ToolRun run = Run(args);
        EXPECT_EQ(run.nExit, c.nExit) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(WrittenNames(), c.written);
        std::vector<std::string> lines;
        for (std::size_t nStart = 0, nEnd; (nEnd = run.strErr.find("\r\n", nStart)) != std::string::npos;
             nStart = nEnd + 2)
            lines.push_back(run.strErr.substr(nStart, nEnd - nStart));
        EXPECT_EQ(lines, c.lines);
        if (c.nExit == EXIT_WRITE_RESTORED)
            EXPECT_EQ(platform.registry.KeysNow(), before);
        else
            EXPECT_EQ(*Stored("BufferCount"), Dword(8));
    }
}

TEST_F(ConsoleSetTest, AKeyThatMayOnlyBeReadCanBeShownButNotSet)
{
    platform.registry.AllowQueryOnly(ParametersPath('1'));
    EXPECT_EQ(Run({"show", "-1"}).nExit, EXIT_OK);
    EXPECT_EQ(Run({"set", "-1", "MTUSize=9000", "--what-if"}).nExit, EXIT_OK);
    const ToolRun run = Run({"set", "-1", "MTUSize=9000"});
    EXPECT_EQ(run.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(run.strErr, "vtnetctl: cannot open HKLM\\" + ParametersPath('1') +
                              ": error 5: message 5. (changing it needs an elevated prompt)\r\n");
    EXPECT_TRUE(platform.registry.Writes().empty());
}

TEST_F(ConsoleSetTest, NoOtherAdapterIsEverTried)
{
    const ToolRun missing = Run({"set", "-4", "MTUSize=9000"});
    EXPECT_EQ(missing.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(missing.strErr, "vtnetctl: adapter 4 is not configured on this computer (no key HKLM\\" +
                                  ParametersPath('4') + "): error 2: message 2.\r\n");
    EXPECT_EQ(platform.registry.OpenAttempts(), (std::vector<std::string>{ParametersPath('4')}));
    EXPECT_NE(Run({"show", "-4", "\\\\FLEET-07"}).strErr.find("adapter 4 is not configured on \\\\FLEET-07 (no key"),
              std::string::npos);

    struct BindCase {
        std::vector<unsigned char> abData;
        uint32_t lCode;
    };
    std::vector<unsigned char> abNulAt16 = BindData('1');
    abNulAt16[16] = 0;
    for (const BindCase& bind : {BindCase{{'\\', 'D'}, 13}, BindCase{abNulAt16, 13},
                                 BindCase{std::vector<unsigned char>(164, 'x'), 234}}) {
        platform.registry = MemoryRegistry();
        StoreSampleAdapter(platform.registry, '1');
        platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, bind.abData);
        const ToolRun run = Run({"set", "MTUSize=9000"});
        EXPECT_EQ(run.nExit, EXIT_NOT_READABLE);
        EXPECT_NE(run.strErr.find(": error " + std::to_string(bind.lCode) + ": "), std::string::npos)
            << run.strErr;
        EXPECT_EQ(platform.registry.OpenAttempts(), (std::vector<std::string>{LINKAGE_PATH_TEXT}));
    }
}

TEST_F(ConsoleSetTest, WithoutAnAdapterTheFirstOfNineBoundIsSet)
{
    StoreSampleAdapter(platform.registry, '2');
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindListData("213456789"));
    const ToolRun run = Run({"set", "MTUSize=9000"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(*platform.registry.Find(ParametersPath('2'), "MTUSize"), Dword(9000));
    EXPECT_EQ(*Stored("MTUSize"), Dword(1500));
    EXPECT_EQ(platform.registry.OpenAttempts(),
              (std::vector<std::string>{LINKAGE_PATH_TEXT, ParametersPath('2')}));
}

TEST_F(ConsoleSetTest, AnotherComputerIsReachedThroughItsRegistryOrReportedUnreachable)
{
    const ToolRun remote = Run({"set", "-1", "MTUSize=9000", "--computer", "FLEET-07"});
    EXPECT_EQ(remote.nExit, EXIT_OK) << remote.strErr;
    EXPECT_EQ(*Stored("MTUSize"), Dword(9000));
    EXPECT_NE(remote.strOut.find("Computer FLEET-07, adapter 1: HKLM\\"), std::string::npos);

    const ToolRun unreachable = Run({"set", "-1", "MTUSize=1500", "\\\\FAR-AWAY"});
    EXPECT_EQ(unreachable.nExit, EXIT_NOT_READABLE);
    EXPECT_EQ(unreachable.strErr,
              "vtnetctl: cannot reach the registry of \\\\FAR-AWAY: error 53: message 53. "
              "(the Remote Registry service must be running there)\r\n");
    EXPECT_EQ(platform.connectedComputers, (std::vector<std::string>{"FLEET-07", "FAR-AWAY"}));
    EXPECT_EQ(*Stored("MTUSize"), Dword(9000));
}

// The table keeps its columns and fits 80 columns with the longest type name.
TEST_F(ConsoleSetTest, TextFitsEightyColumns)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "-1", "MTUSize=9000"}, {"reset", "-1", "--what-if"}}) {
        const std::string strName = "NODE-0123456789A";
        platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", 2,
                                   std::vector<unsigned char>(strName.c_str(), strName.c_str() + 17));
        const ToolRun run = Run(args);
        ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
        std::size_t nNewColumn = 0;
        for (std::size_t nStart = 0, nEnd; (nEnd = run.strOut.find("\r\n", nStart)) != std::string::npos;
             nStart = nEnd + 2) {
            const std::string strLine = run.strOut.substr(nStart, nEnd - nStart);
            EXPECT_LE(strLine.size(), 79u) << strLine;
            if (strLine.rfind("Value ", 0) == 0)
                nNewColumn = strLine.find("New");
            if (strLine.rfind("AdapterNodeName", 0) == 0) {
                EXPECT_NE(strLine.find("\"NODE-0123456789A\" (REG_EXPAND_SZ)"), std::string::npos) << strLine;
                EXPECT_EQ(strLine[nNewColumn - 1], ' ') << strLine;
                EXPECT_NE(strLine[nNewColumn], ' ') << strLine;
            }
        }
    }
}

}  // namespace
