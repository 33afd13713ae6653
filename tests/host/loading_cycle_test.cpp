#include "controller/loading_cycle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/fakes/controller_harness.h"

namespace {

const int PARAMETER_FIELDS[] = {IDC_MTU_SIZE, IDC_BUFFER_COUNT, IDC_BUFFER_SIZE,
                                IDC_HEADER_SPLIT_SIZE, IDC_ADAPTER_NODE_NAME};

class LoadingCycleTest : public ::testing::Test {
protected:
    void AddAdapter(char cAdapter) { StoreSampleAdapter(h.registry, cAdapter); }

    void SetBind(std::vector<unsigned char> abData)
    {
        h.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, std::move(abData));
    }

    std::vector<std::string> ParameterFieldTexts() const
    {
        std::vector<std::string> texts;
        for (int nField : PARAMETER_FIELDS)
            texts.push_back(h.dialog.Field(nField));
        return texts;
    }

    void ExpectOneOpenKeyReport(uint32_t lReturnCode) const
    {
        ASSERT_EQ(h.dialog.reports.size(), 1u);
        EXPECT_EQ(h.dialog.reports[0].nStringId, IDS_OPEN_KEY_ERROR);
        EXPECT_TRUE(h.dialog.reports[0].bFormatted);
        EXPECT_EQ(h.dialog.reports[0].lReturnCode, lReturnCode);
        EXPECT_EQ(h.state.hKey, NO_KEY);
        EXPECT_EQ(h.registry.OpenKeyCount(), 0u);
    }

    ControllerHarness h;
};

TEST_F(LoadingCycleTest, ArmingPostsOneRequestAndTouchesNothingElse)
{
    h.state.cAdapterNumber = '2';
    ArmLoadingCycle(h.state, h.dialog);
    EXPECT_EQ(h.state.wAdapterRetry, ADAPTER_PROBE_BUDGET);
    EXPECT_EQ(h.dialog.nPendingLoads, 1);
    EXPECT_TRUE(h.dialog.fields.empty());
    EXPECT_TRUE(h.registry.OpenAttempts().empty());
}

TEST_F(LoadingCycleTest, NamedAdapterLoadsInOneAttemptAndKeepsItsKeyOpen)
{
    AddAdapter('2');
    h.Start("-2");
    EXPECT_EQ(h.nLoadSteps, 1);
    EXPECT_EQ(h.dialog.Field(IDC_ADAPTER_NUMBER), "2");
    EXPECT_EQ(ParameterFieldTexts(),
              (std::vector<std::string>{"1500", "64", "2048", "128", "NODE-0123456789A"}));
    EXPECT_EQ(h.dialog.nFocusOkCalls, 1);
    EXPECT_EQ(h.state.wAdapterRetry, 9);
    EXPECT_NE(h.state.hKey, NO_KEY);
    EXPECT_EQ(h.registry.OpenKeyCount(), 1u);
    EXPECT_TRUE(h.dialog.reports.empty());
    EXPECT_TRUE(h.registry.Writes().empty());
}

// A load message nobody requested, as any process can post one: after a
// successful load it neither reopens the key nor overwrites an edit; after
// a spent probe it neither probes on nor reports again.
TEST_F(LoadingCycleTest, AStrayLoadMessageChangesNothing)
{
    AddAdapter('2');
    h.Start("-2");
    h.dialog.SetFieldText(IDC_MTU_SIZE, "1234");
    const RegKey hKey = h.state.hKey;
    const std::size_t nOpens = h.registry.OpenAttempts().size();
    ++h.dialog.nPendingLoads;
    h.Pump();
    EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), "1234");
    EXPECT_EQ(h.state.hKey, hKey);
    EXPECT_EQ(h.registry.OpenAttempts().size(), nOpens);
    EXPECT_EQ(h.registry.OpenKeyCount(), 1u);

    ControllerHarness spent;
    spent.Start("-5");
    ASSERT_EQ(spent.dialog.reports.size(), 1u);
    ASSERT_EQ(spent.state.wAdapterRetry, 0);
    ++spent.dialog.nPendingLoads;
    spent.Pump();
    EXPECT_EQ(spent.dialog.reports.size(), 1u);
    EXPECT_EQ(spent.state.wAdapterRetry, 0);
    EXPECT_EQ(spent.registry.OpenAttempts().size(), 9u);
}

struct ProbeCase {
    const char* pszName;
    const char* pszArgument;
    std::string strPresent;       // adapters whose keys exist
    std::string strAttempts;      // the adapter field's text at each attempt, in order
    uint16_t wRetryLeft;
    bool bReported;
};

class ProbeTest : public LoadingCycleTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TriesOneAdapterPerLoadRequest)
{
    const ProbeCase& c = GetParam();
    for (char cAdapter : c.strPresent)
        AddAdapter(cAdapter);
    h.Start(c.pszArgument);

    std::string strAttempts;
    for (const std::string& strText : h.dialog.adapterTexts)
        strAttempts += strText;
    EXPECT_EQ(strAttempts, c.strAttempts);
    EXPECT_EQ(h.nLoadSteps, static_cast<int>(c.strAttempts.size()));
    EXPECT_EQ(h.state.cAdapterNumber, c.strAttempts.back());
    EXPECT_EQ(h.state.wAdapterRetry, c.wRetryLeft);
    if (c.bReported) {
        ExpectOneOpenKeyReport(RESULT_FILE_NOT_FOUND);
        EXPECT_EQ(ParameterFieldTexts(), std::vector<std::string>(5));
    } else {
        EXPECT_TRUE(h.dialog.reports.empty());
        EXPECT_EQ(h.dialog.Field(IDC_MTU_SIZE), "1500");
    }
}

INSTANTIATE_TEST_SUITE_P(
    LoadingCycle, ProbeTest,
    ::testing::Values(ProbeCase{"From5To7", "-5", "7", "567", 7, false},
                      ProbeCase{"From3WrapsTo2", "-3", "2", "345678912", 1, false},
                      ProbeCase{"NoneFrom1", "-1", "", "123456789", 0, true},
                      ProbeCase{"NoneFrom5", "-5", "", "567891234", 0, true},
                      ProbeCase{"NoneFrom7", "-7", "", "789123456", 0, true},
                      ProbeCase{"NoneFrom0", "-0", "", "012345678", 0, true}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(LoadingCycleTest, DiscoveryReadsBindOnceAndClosesTheLinkageKey)
{
    SetBind(BindData('3'));
    AddAdapter('4');
    h.Start("");
    EXPECT_EQ(h.registry.OpenAttempts(),
              (std::vector<std::string>{LINKAGE_PATH_TEXT, ParametersPath('3'), ParametersPath('4')}));
    EXPECT_EQ(h.state.cAdapterNumber, '4');
    EXPECT_EQ(h.registry.OpenKeyCount(), 1u);
    EXPECT_TRUE(h.dialog.reports.empty());
}

TEST_F(LoadingCycleTest, DiscoveryTakesTheFirstOfNineEntries)
{
    SetBind(BindListData("812345679"));
    AddAdapter('1');
    AddAdapter('8');
    h.Start("");
    EXPECT_EQ(h.registry.OpenAttempts(), (std::vector<std::string>{LINKAGE_PATH_TEXT, ParametersPath('8')}));
    EXPECT_EQ(h.state.cAdapterNumber, '8');
    EXPECT_EQ(h.dialog.Field(IDC_ADAPTER_NUMBER), "8");
    EXPECT_EQ(ParameterFieldTexts(),
              (std::vector<std::string>{"1500", "64", "2048", "128", "NODE-0123456789A"}));
    EXPECT_TRUE(h.dialog.reports.empty());
}

TEST_F(LoadingCycleTest, AnAdvancePastTheLastCodeDiscoversAgain)
{
    SetBind(BindData('2'));
    AddAdapter('2');
    h.Start("-\xFF");
    EXPECT_EQ(h.registry.OpenAttempts(),
              (std::vector<std::string>{ParametersPath('\xFF'), LINKAGE_PATH_TEXT, ParametersPath('2')}));
    EXPECT_EQ(h.state.wAdapterRetry, 8);
}

struct DiscoveryFailure {
    const char* pszName;
    bool bLinkage;
    bool bDenyLinkage;
    std::vector<unsigned char> abBind;  // empty: no "Bind" value
    uint32_t lExpectedCode;
};

class DiscoveryFailureTest : public LoadingCycleTest,
                             public ::testing::WithParamInterface<DiscoveryFailure> {};

TEST_P(DiscoveryFailureTest, ReportsOnceAndTriesNoAdapter)
{
    const DiscoveryFailure& c = GetParam();
    if (c.bLinkage)
        h.registry.AddKey(LINKAGE_PATH_TEXT);
    if (c.bDenyLinkage)
        h.registry.DenyAccess(LINKAGE_PATH_TEXT);
    if (!c.abBind.empty())
        SetBind(c.abBind);
    AddAdapter('1');

    h.Start("");
    ExpectOneOpenKeyReport(c.lExpectedCode);
    EXPECT_EQ(h.registry.OpenAttempts(), std::vector<std::string>{LINKAGE_PATH_TEXT});
    EXPECT_TRUE(h.dialog.fields.empty());
    EXPECT_EQ(h.state.cAdapterNumber, '\0');
    EXPECT_EQ(h.dialog.nPendingLoads, 0);

    // With no key open, a save cannot write into the Linkage key or anywhere else.
    for (int nField : PARAMETER_FIELDS)
        h.dialog.fields[nField] = "";
    h.dialog.fields[IDC_MTU_SIZE] = "8192";
    h.dialog.fields[IDC_BUFFER_COUNT] = "32";
    h.dialog.fields[IDC_BUFFER_SIZE] = "4096";
    h.Ok();
    EXPECT_EQ(h.dialog.reports.back().nStringId, IDS_SET_PARAMETER_ERROR);
    EXPECT_TRUE(h.registry.Writes().empty());
}

// Longer than nine entries, the most the driver binds.
std::vector<unsigned char> OversizeBind()
{
    std::vector<unsigned char> abData = BindListData("123456789");
    abData.push_back('z');
    return abData;
}

INSTANTIATE_TEST_SUITE_P(
    LoadingCycle, DiscoveryFailureTest,
    ::testing::Values(
        DiscoveryFailure{"LinkageMissing", false, false, {}, RESULT_FILE_NOT_FOUND},
        DiscoveryFailure{"LinkageRefused", true, true, {}, RESULT_ACCESS_DENIED},
        DiscoveryFailure{"BindMissing", true, false, {}, RESULT_FILE_NOT_FOUND},
        DiscoveryFailure{"BindOversize", true, false, OversizeBind(), RESULT_MORE_DATA},
        DiscoveryFailure{"BindNulAtSixteen", true, false, BindData('\0'), RESULT_INVALID_DATA},
        DiscoveryFailure{"BindShort", true, false, {'\\', 'D', 0, 0}, RESULT_INVALID_DATA},
        DiscoveryFailure{"BindBackslash", true, false, BindData('\\'), RESULT_INVALID_DATA}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(LoadingCycleTest, RefusedAccessOnEveryAdapterIsReportedAfterTheNinthAttempt)
{
    for (char cAdapter = '1'; cAdapter <= '9'; ++cAdapter) {
        AddAdapter(cAdapter);
        h.registry.DenyAccess(ParametersPath(cAdapter));
    }
    h.Start("-1");
    EXPECT_EQ(h.nLoadSteps, 9);
    ExpectOneOpenKeyReport(RESULT_ACCESS_DENIED);
}

TEST_F(LoadingCycleTest, ABackslashAdapterIsNeverPutIntoAPath)
{
    AddAdapter(']');  // the character after the backslash
    h.Start("-\\");
    EXPECT_EQ(h.registry.OpenAttempts(), std::vector<std::string>{ParametersPath(']')});
    EXPECT_EQ(h.dialog.adapterTexts, (std::vector<std::string>{"\\", "]"}));
    EXPECT_EQ(h.state.wAdapterRetry, 8);
}

TEST_F(LoadingCycleTest, EachReportSiteShowsItsOwnLine)
{
    std::set<int> lines;
    {
        ControllerHarness linkage;
        linkage.Start("");
        lines.insert(linkage.dialog.reports.at(0).nLine);
    }
    {
        ControllerHarness bind;
        bind.registry.AddKey(LINKAGE_PATH_TEXT);
        bind.Start("");
        lines.insert(bind.dialog.reports.at(0).nLine);
    }
    {
        ControllerHarness probe;
        probe.Start("-1");
        lines.insert(probe.dialog.reports.at(0).nLine);
    }
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_GT(*lines.begin(), 0);
}

struct StoredValueCase {
    const char* pszName;
    const char* pszValueName;
    uint32_t lType;
    std::vector<unsigned char> abData;  // empty with type 0: the value is absent
    int nField;
    std::string strShown;
};

class StoredValueTest : public LoadingCycleTest,
                        public ::testing::WithParamInterface<StoredValueCase> {};

TEST_P(StoredValueTest, ShowsTheValueOrItsDefault)
{
    const StoredValueCase& c = GetParam();
    h.registry.AddKey(ParametersPath('1'));
    if (c.lType != 0)
        h.registry.SetValue(ParametersPath('1'), c.pszValueName, c.lType, c.abData);
    h.Start("-1");
    EXPECT_EQ(h.dialog.Field(c.nField), c.strShown);
    EXPECT_EQ(h.dialog.fields.size(), 6u);  // all five fields and the adapter field are set
    EXPECT_TRUE(h.dialog.reports.empty());
}

std::vector<unsigned char> Text(const std::string& str, bool bTerminated = true)
{
    std::vector<unsigned char> abData(str.begin(), str.end());
    if (bTerminated)
        abData.push_back(0);
    return abData;
}

INSTANTIATE_TEST_SUITE_P(
    LoadingCycle, StoredValueTest,
    ::testing::Values(
        StoredValueCase{"MtuDefault", "MTUSize", 0, {}, IDC_MTU_SIZE, "8192"},
        StoredValueCase{"CountDefault", "BufferCount", 0, {}, IDC_BUFFER_COUNT, "32"},
        StoredValueCase{"SizeDefault", "BufferSize", 0, {}, IDC_BUFFER_SIZE, "4096"},
        StoredValueCase{"SplitDefault", "HeaderSplitSize", 0, {}, IDC_HEADER_SPLIT_SIZE, "0"},
        StoredValueCase{"NameDefault", "AdapterNodeName", 0, {}, IDC_ADAPTER_NODE_NAME, ""},
        StoredValueCase{"AllBitsShowMinusOne", "MTUSize", VALUE_TYPE_DWORD, {0xFF, 0xFF, 0xFF, 0xFF},
                        IDC_MTU_SIZE, "-1"},
        StoredValueCase{"FourDigitTextIsTooLong", "MTUSize", VALUE_TYPE_SZ, Text("1500"), IDC_MTU_SIZE,
                        "8192"},
        StoredValueCase{"FourByteBinary", "BufferSize", VALUE_TYPE_BINARY, {0x00, 0x08, 0, 0},
                        IDC_BUFFER_SIZE, "2048"},
        StoredValueCase{"TwoBytesShowTheDefault", "BufferCount", VALUE_TYPE_BINARY, {0x40, 0},
                        IDC_BUFFER_COUNT, "32"},
        StoredValueCase{"Name31", "AdapterNodeName", VALUE_TYPE_SZ, Text(std::string(31, 'n')),
                        IDC_ADAPTER_NODE_NAME, std::string(31, 'n')},
        StoredValueCase{"Name32IsEmpty", "AdapterNodeName", VALUE_TYPE_SZ, Text(std::string(32, 'n')),
                        IDC_ADAPTER_NODE_NAME, ""},
        StoredValueCase{"Unterminated32IsEmpty", "AdapterNodeName", VALUE_TYPE_BINARY,
                        Text(std::string(32, 'n'), false), IDC_ADAPTER_NODE_NAME, ""}),
    [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
