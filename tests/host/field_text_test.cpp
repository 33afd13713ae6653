#include "params/field_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ConversionCase {
    const char* pszName;
    const char* pszText;
    uint32_t lExpected;
};

const ConversionCase CONVERSIONS[] = {
    {"Empty", "", 0},
    {"Plain", "8192", 8192},
    {"LeadingSpaceAndPlus", " +64", 64},
    {"AllSixBlanks", "\t\n\v\f\r 7", 7},
    {"NoOtherBlank", "\xA0" "7", 0},
    {"TrailingText", "12abc", 12},
    {"Letters", "abc", 0},
    {"HexIsNotRead", "0x200", 0},
    {"StopsAtSpace", "1 000", 1},
    {"TwoSigns", "+-5", 0},
    {"TwoMinus", "--5", 0},
    {"MinusOne", "-1", 4294967295u},
    {"MinusZero", "-0", 0},
    {"Largest", "4294967295", 4294967295u},
    {"WrapsModulo2To32", "4294967436", 140},
    {"SignedMinimum", "-2147483648", 2147483648u},
    {"LongDigitRun", "99999999999999999999", 1661992959u},  // 10^20 - 1 mod 2^32
    {"LeadingZeros", "000140", 140},
};

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, GivesTheNumber)
{
    EXPECT_EQ(ConvertFieldText(GetParam().pszText), GetParam().lExpected);
}

INSTANTIATE_TEST_SUITE_P(FieldText, ConversionTest, ::testing::ValuesIn(CONVERSIONS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(DisplayForm, ShowsTheBitsAsSignedDecimal)
{
    const struct {
        uint32_t lValue;
        const char* pszText;
    } cases[] = {{0, "0"}, {8192, "8192"}, {2147483647u, "2147483647"},
                 {2147483648u, "-2147483648"}, {4294967295u, "-1"}, {4294967196u, "-100"}};
    for (const auto& c : cases) {
        TextBuffer acMsgBuf;
        FormatFieldNumber(c.lValue, acMsgBuf);
        EXPECT_STREQ(acMsgBuf, c.pszText) << c.lValue;
    }
}

TEST(DisplayForm, ConvertsBackToTheSameValue)
{
    for (uint32_t lValue : {0u, 1u, 140u, 65280u, 2147483647u, 2147483648u, 4294967295u}) {
        TextBuffer acMsgBuf;
        FormatFieldNumber(lValue, acMsgBuf);
        EXPECT_EQ(ConvertFieldText(acMsgBuf), lValue) << acMsgBuf;
    }
}

}  // namespace
