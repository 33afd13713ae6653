#include "params/parameter_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct CheckCase {
    const char* pszName;
    IpParameterSet set;
    uint32_t lNodeNameCount;
    int nExpected;
};

const CheckCase CHECKS[] = {
    {"Defaults", {8192, 32, 4096, 0, ""}, 0, CHECKS_PASSED},
    {"Mtu139", {139, 32, 4096, 0, ""}, 0, IDS_MTU_SIZE_RANGE},
    {"Mtu140", {140, 32, 4096, 0, ""}, 0, CHECKS_PASSED},
    {"Mtu65280", {65280, 32, 4096, 0, ""}, 0, CHECKS_PASSED},
    {"Mtu65281", {65281, 32, 4096, 0, ""}, 0, IDS_MTU_SIZE_RANGE},
    {"MtuZero", {0, 32, 4096, 0, ""}, 0, IDS_MTU_SIZE_RANGE},
    {"Count7", {8192, 7, 4096, 0, ""}, 0, IDS_BUFFER_COUNT_RANGE},
    {"Count8", {8192, 8, 4096, 0, ""}, 0, CHECKS_PASSED},
    {"Count128", {8192, 128, 4096, 0, ""}, 0, CHECKS_PASSED},
    {"Count129", {8192, 129, 4096, 0, ""}, 0, IDS_BUFFER_COUNT_RANGE},
    {"CountMinusOne", {8192, 4294967295u, 4096, 0, ""}, 0, IDS_BUFFER_COUNT_RANGE},
    {"Size511", {8192, 32, 511, 0, ""}, 0, IDS_BUFFER_SIZE_RANGE},
    {"Size512", {8192, 32, 512, 0, ""}, 0, CHECKS_PASSED},
    {"Size65536", {8192, 32, 65536, 0, ""}, 0, CHECKS_PASSED},
    {"Size65537", {8192, 32, 65537, 0, ""}, 0, IDS_BUFFER_SIZE_RANGE},
    {"Mtu11776On512", {11776, 32, 512, 0, ""}, 0, CHECKS_PASSED},
    {"Mtu11777On512", {11777, 32, 512, 0, ""}, 0, IDS_MTU_BUFFER_SIZE},
    {"Mtu65280On2838", {65280, 32, 2838, 0, ""}, 0, IDS_MTU_BUFFER_SIZE},
    {"Mtu65280On2839", {65280, 32, 2839, 0, ""}, 0, CHECKS_PASSED},
    {"Split1", {8192, 32, 4096, 1, ""}, 0, IDS_HEADER_SPLIT_SIZE_RANGE},
    {"Split23", {8192, 32, 4096, 23, ""}, 0, IDS_HEADER_SPLIT_SIZE_RANGE},
    {"Split24", {8192, 32, 4096, 24, ""}, 0, CHECKS_PASSED},
    {"Split4095", {8192, 32, 4096, 4095, ""}, 0, CHECKS_PASSED},
    {"Split4096", {8192, 32, 4096, 4096, ""}, 0, IDS_HEADER_SPLIT_SIZE_RANGE},
    {"Name15", {8192, 32, 4096, 0, ""}, 15, IDS_ADAPTER_NODE_NAME},
    {"Name16", {8192, 32, 4096, 0, ""}, 16, CHECKS_PASSED},
    {"Name17", {8192, 32, 4096, 0, ""}, 17, IDS_ADAPTER_NODE_NAME},
    // The order of the checks decides which message a set with several faults shows.
    {"RangeBeforeCross", {65281, 7, 511, 1, ""}, 1, IDS_MTU_SIZE_RANGE},
    {"CrossBeforeSplit", {65280, 32, 512, 600, ""}, 0, IDS_MTU_BUFFER_SIZE},
    {"SplitBeforeName", {8192, 32, 4096, 5000, ""}, 3, IDS_HEADER_SPLIT_SIZE_RANGE},
};

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckTest, YieldsTheFirstFailedCheck)
{
    EXPECT_EQ(CheckParameterSet(GetParam().set, GetParam().lNodeNameCount), GetParam().nExpected);
}

INSTANTIATE_TEST_SUITE_P(ParameterChecks, CheckTest, ::testing::ValuesIn(CHECKS),
                         [](const auto& info) { return std::string(info.param.pszName); });

ParameterTexts Texts(const char* pszMtu, const char* pszCount, const char* pszSize,
                     const char* pszSplit, const char* pszName)
{
    ParameterTexts texts{};
    std::strcpy(texts.acNumber[0], pszMtu);
    std::strcpy(texts.acNumber[1], pszCount);
    std::strcpy(texts.acNumber[2], pszSize);
    std::strcpy(texts.acNumber[3], pszSplit);
    std::strcpy(texts.acNodeName, pszName);
    texts.lNodeNameCount = static_cast<uint32_t>(std::strlen(pszName));
    return texts;
}

TEST(ParseParameterTexts, ConvertsAndKeepsTheName)
{
    IpParameterSet set;
    ASSERT_EQ(ParseParameterTexts(Texts("1500", " 64", "2048", "+128", "0123456789ABCDEF"), &set),
              CHECKS_PASSED);
    EXPECT_EQ(set.lMTUSize, 1500u);
    EXPECT_EQ(set.lBufferCount, 64u);
    EXPECT_EQ(set.lBufferSize, 2048u);
    EXPECT_EQ(set.lHeaderSplitSize, 128u);
    EXPECT_STREQ(set.acAdapterNodeName, "0123456789ABCDEF");
}

TEST(ParseParameterTexts, EmptyFieldsFailTheMtuRangeAndSixteenSpacesPass)
{
    IpParameterSet set;
    EXPECT_EQ(ParseParameterTexts(Texts("", "", "", "", ""), &set), IDS_MTU_SIZE_RANGE);
    EXPECT_EQ(ParseParameterTexts(Texts("8192", "32", "4096", "", "                "), &set),
              CHECKS_PASSED);
    EXPECT_STREQ(set.acAdapterNodeName, "                ");
}

TEST(ParseParameterTexts, TheCrossCheckUsesTheTypedValues)
{
    IpParameterSet set;
    EXPECT_EQ(ParseParameterTexts(Texts("0x10000", "8", "512", "0", ""), &set), IDS_MTU_SIZE_RANGE);
    EXPECT_EQ(ParseParameterTexts(Texts("4294967436", "8", "512", "0", ""), &set), CHECKS_PASSED);
    EXPECT_EQ(set.lMTUSize, 140u);
}

}  // namespace
