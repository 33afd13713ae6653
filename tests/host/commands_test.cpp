#include "controller/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/fakes/controller_harness.h"

namespace {

struct Fields {
    std::string strMtu, strCount, strSize, strSplit, strName;
};

class CommandsTest : public ::testing::Test {
protected:
    // Adapter 1 exists with all five values stored and is loaded.
    void SetUp() override
    {
        AddAdapter('1');
        h.Start("-1");
        ASSERT_TRUE(h.dialog.reports.empty());
    }

    void AddAdapter(char cAdapter) { StoreSampleAdapter(h.registry, cAdapter); }

    void Type(const Fields& f)
    {
        h.dialog.fields[IDC_MTU_SIZE] = f.strMtu;
        h.dialog.fields[IDC_BUFFER_COUNT] = f.strCount;
        h.dialog.fields[IDC_BUFFER_SIZE] = f.strSize;
        h.dialog.fields[IDC_HEADER_SPLIT_SIZE] = f.strSplit;
        h.dialog.fields[IDC_ADAPTER_NODE_NAME] = f.strName;
    }

    std::vector<int> ReportIds() const
    {
        std::vector<int> ids;
        for (const auto& report : h.dialog.reports)
            ids.push_back(report.nStringId);
        return ids;
    }

    ControllerHarness h;
};

TEST_F(CommandsTest, OkWritesAllFiveThenClosesAndEnds)
{
    Type({"9000", "128", "4096", "24", "0123456789ABCDEF"});
    h.Ok();
    EXPECT_TRUE(h.dialog.reports.empty());
    ASSERT_EQ(h.registry.Writes().size(), 5u);
    const auto* pName = h.registry.Find(ParametersPath('1'), "AdapterNodeName");
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(pName->abData.size(), 17u);
    EXPECT_EQ(*h.registry.Find(ParametersPath('1'), "MTUSize"),
              (MemoryRegistry::Value{VALUE_TYPE_DWORD, {0x28, 0x23, 0, 0}}));
    EXPECT_EQ(h.state.hKey, NO_KEY);
    EXPECT_EQ(h.registry.OpenKeyCount(), 0u);
    EXPECT_TRUE(h.dialog.bDestroyed);
}

TEST_F(CommandsTest, ValuesAbsentAtLoadExistAfterASave)
{
    h.registry.AddKey(ParametersPath('2'));
    ControllerHarness fresh;
    fresh.registry.AddKey(ParametersPath('2'));
    fresh.Start("-2");
    fresh.Ok();  // the defaults the load showed
    for (const char* pszName : {"MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize", "AdapterNodeName"})
        EXPECT_NE(fresh.registry.Find(ParametersPath('2'), pszName), nullptr) << pszName;
    EXPECT_EQ(fresh.registry.Find(ParametersPath('2'), "AdapterNodeName")->abData,
              std::vector<unsigned char>{0});
    EXPECT_TRUE(fresh.dialog.bDestroyed);
}

struct RejectedCase {
    const char* pszName;
    Fields fields;
    int nExpected;
};

class RejectedSaveTest : public CommandsTest, public ::testing::WithParamInterface<RejectedCase> {};

// Nothing reaches the driver from a set its own checks reject.
TEST_P(RejectedSaveTest, ShowsTheFirstFailedCheckAndWritesNothing)
{
    for (auto run : {&ControllerHarness::Ok, &ControllerHarness::NextAdapter}) {
        Type(GetParam().fields);
        h.dialog.reports.clear();
        (h.*run)();
        EXPECT_EQ(ReportIds(), std::vector<int>{GetParam().nExpected});
        EXPECT_FALSE(h.dialog.reports[0].bFormatted);
        EXPECT_TRUE(h.registry.Writes().empty());
        EXPECT_NE(h.state.hKey, NO_KEY);
        EXPECT_EQ(h.state.cAdapterNumber, '1');
        EXPECT_EQ(h.state.wAdapterRetry, 9);
        EXPECT_EQ(h.dialog.nPendingLoads, 0);
        EXPECT_FALSE(h.dialog.bDestroyed);
        EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), GetParam().fields.strMtu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RejectedSaveTest,
    ::testing::Values(
        RejectedCase{"EmptyFields", {"", "", "", "", ""}, IDS_MTU_SIZE_RANGE},
        RejectedCase{"Mtu139", {"139", "32", "4096", "0", ""}, IDS_MTU_SIZE_RANGE},
        RejectedCase{"Count129AfterValidMtu", {"8192", "129", "4096", "0", ""}, IDS_BUFFER_COUNT_RANGE},
        RejectedCase{"CountMinusOne", {"8192", "-1", "4096", "0", ""}, IDS_BUFFER_COUNT_RANGE},
        RejectedCase{"SizeHex", {"8192", "32", "0x200", "0", ""}, IDS_BUFFER_SIZE_RANGE},
        RejectedCase{"Mtu65280On2838", {"65280", "32", "2838", "0", ""}, IDS_MTU_BUFFER_SIZE},
        RejectedCase{"CrossCheckBeforeSplit", {"65280", "32", "2838", "5000", ""}, IDS_MTU_BUFFER_SIZE},
        RejectedCase{"SplitAgainstTypedSize", {"8192", "32", "1024", "2000", ""}, IDS_HEADER_SPLIT_SIZE_RANGE},
        RejectedCase{"Split23", {"8192", "32", "4096", "23", ""}, IDS_HEADER_SPLIT_SIZE_RANGE},
        RejectedCase{"Name15", {"8192", "32", "4096", "0", "0123456789ABCDE"}, IDS_ADAPTER_NODE_NAME},
        RejectedCase{"Name17", {"8192", "32", "4096", "0", "0123456789ABCDEFG"}, IDS_ADAPTER_NODE_NAME}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(CommandsTest, ACorrectedSetIsWrittenWholeOnTheNextTry)
{
    Type({"65280", "32", "2839", "0", "0123456789ABCDE"});
    h.Ok();
    EXPECT_EQ(ReportIds(), std::vector<int>{IDS_ADAPTER_NODE_NAME});
    h.dialog.fields[IDC_ADAPTER_NODE_NAME] = "0123456789ABCDEF";
    h.Ok();
    EXPECT_EQ(ReportIds(), std::vector<int>{IDS_ADAPTER_NODE_NAME});
    EXPECT_EQ(h.registry.Writes().size(), 5u);
    EXPECT_TRUE(h.dialog.bDestroyed);
}

TEST_F(CommandsTest, AFailedWriteReportsAndKeepsTheEarlierWrites)
{
    h.registry.FailWrites("BufferSize", RESULT_ACCESS_DENIED);
    Type({"9000", "16", "4096", "0", ""});
    h.Ok();
    ASSERT_EQ(ReportIds(), std::vector<int>{IDS_SET_PARAMETER_ERROR});
    EXPECT_TRUE(h.dialog.reports[0].bFormatted);
    EXPECT_EQ(h.dialog.reports[0].lReturnCode, RESULT_ACCESS_DENIED);
    ASSERT_EQ(h.registry.Writes().size(), 2u);
    EXPECT_EQ(h.registry.Writes()[1].strName, "BufferCount");
    EXPECT_NE(h.state.hKey, NO_KEY);
    EXPECT_FALSE(h.dialog.bDestroyed);
    EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), "9000");
}

TEST_F(CommandsTest, NextAdapterSavesThenProbesFromTheNextCharacter)
{
    AddAdapter('2');
    Type({"9000", "16", "4096", "0", ""});
    h.NextAdapter();
    EXPECT_TRUE(h.dialog.reports.empty());
    EXPECT_EQ(h.registry.Writes().size(), 5u);
    EXPECT_EQ(h.registry.Writes()[0].strPath, ParametersPath('1'));
    EXPECT_EQ(h.state.cAdapterNumber, '2');
    EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), "1500");  // adapter 2's own value
    EXPECT_EQ(h.registry.OpenKeyCount(), 1u);
    EXPECT_FALSE(h.dialog.bDestroyed);
}

TEST_F(CommandsTest, NextAdapterOnNineStartsAtOne)
{
    ControllerHarness nine;
    nine.registry.AddKey(ParametersPath('9'));
    nine.registry.AddKey(ParametersPath('1'));
    nine.Start("-9");
    nine.NextAdapter();
    EXPECT_EQ(nine.dialog.adapterTexts, (std::vector<std::string>{"9", "1"}));
    EXPECT_EQ(nine.state.wAdapterRetry, 9);
}

TEST_F(CommandsTest, NextAdapterWithOnlyThisAdapterReopensItAtTheNinthAttempt)
{
    h.NextAdapter();
    EXPECT_EQ(h.nLoadSteps, 1 + 9);
    EXPECT_EQ(h.state.cAdapterNumber, '1');
    EXPECT_EQ(h.state.wAdapterRetry, 1);
    EXPECT_TRUE(h.dialog.reports.empty());
    EXPECT_NE(h.state.hKey, NO_KEY);
}

TEST_F(CommandsTest, AFailedNextAdapterProbeKeepsTheSavedValuesAndLaterSavesFail)
{
    h.registry.DenyAccess(ParametersPath('1'));  // the reopen at the ninth attempt is refused
    Type({"9000", "16", "4096", "0", ""});
    h.NextAdapter();
    ASSERT_EQ(ReportIds(), std::vector<int>{IDS_OPEN_KEY_ERROR});
    EXPECT_EQ(h.dialog.reports[0].lReturnCode, RESULT_ACCESS_DENIED);
    EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), "9000");
    EXPECT_EQ(h.dialog.Field(IDC_BUFFER_COUNT), "16");
    EXPECT_EQ(h.dialog.Field(IDC_ADAPTER_NUMBER), "1");

    h.Ok();
    EXPECT_EQ(ReportIds(), (std::vector<int>{IDS_OPEN_KEY_ERROR, IDS_SET_PARAMETER_ERROR}));
    EXPECT_EQ(h.registry.Writes().size(), 5u);  // only those of the first save
    EXPECT_FALSE(h.dialog.bDestroyed);

    h.Cancel();
    EXPECT_TRUE(h.dialog.bDestroyed);
}

TEST_F(CommandsTest, CancelReadsNothingWritesNothingAndCloses)
{
    Type({"9000", "16", "4096", "0", ""});
    const int nReadsBefore = h.dialog.nFieldReads;
    h.Cancel();
    EXPECT_EQ(h.dialog.nFieldReads, nReadsBefore);
    EXPECT_TRUE(h.registry.Writes().empty());
    EXPECT_EQ(h.registry.OpenKeyCount(), 0u);
    EXPECT_EQ(h.state.hKey, NO_KEY);
    EXPECT_TRUE(h.dialog.bDestroyed);
    EXPECT_TRUE(h.dialog.reports.empty());
}

TEST_F(CommandsTest, CloseEndsWithOneAndLeavesTheKeyOpen)
{
    Type({"9000", "16", "4096", "0", ""});
    RunCloseCommand(h.dialog);
    EXPECT_EQ(h.dialog.endResult, 1);
    EXPECT_TRUE(h.registry.Writes().empty());
    EXPECT_NE(h.state.hKey, NO_KEY);
    EXPECT_FALSE(h.dialog.bDestroyed);
}

TEST(CommandsAfterAFailedLoad, SavesFailAndOnlyCancelOrCloseEnd)
{
    ControllerHarness h;
    h.Start("-1");
    ASSERT_EQ(h.dialog.reports.size(), 1u);
    h.Ok();
    EXPECT_EQ(h.dialog.reports.back().nStringId, IDS_MTU_SIZE_RANGE);

    h.dialog.fields[IDC_MTU_SIZE] = "8192";
    h.dialog.fields[IDC_BUFFER_COUNT] = "32";
    h.dialog.fields[IDC_BUFFER_SIZE] = "4096";
    h.NextAdapter();
    EXPECT_EQ(h.dialog.reports.back().nStringId, IDS_SET_PARAMETER_ERROR);
    EXPECT_EQ(h.dialog.nPendingLoads, 0);
    EXPECT_FALSE(h.dialog.bDestroyed);
    EXPECT_TRUE(h.registry.Writes().empty());

    const std::size_t nReports = h.dialog.reports.size();
    h.Cancel();
    EXPECT_EQ(h.dialog.reports.size(), nReports);
    EXPECT_TRUE(h.dialog.bDestroyed);
}

}  // namespace
