#include "controller/adapter_argument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct AdapterCase {
    const char* pszName;
    const char* pszArgument;
    char cExpected;
};

const AdapterCase ADAPTER_ARGUMENTS[] = {
    {"Dash2", "-2", '2'},
    {"Empty", "", '\0'},
    {"DashAlone", "-", '\0'},
    {"NoDash", "2", '\0'},
    {"AfterOtherWord", "/x -3", '3'},
    {"OneCharacterOnly", "-12", '1'},
    {"InsideAWord", "a-b", 'b'},
    {"SecondDash", "--3", '-'},
    {"Space", "- 3", ' '},
    {"Backslash", "-\\", '\\'},
    {"HighByte", "-\xFF", '\xFF'},
};

class AdapterArgumentTest : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterArgumentTest, TakesTheCharacterAfterTheFirstDash)
{
    EXPECT_EQ(GetAdapterNumber(GetParam().pszArgument), GetParam().cExpected);
}

INSTANTIATE_TEST_SUITE_P(GetAdapterNumber, AdapterArgumentTest, ::testing::ValuesIn(ADAPTER_ARGUMENTS),
                         [](const auto& info) { return std::string(info.param.pszName); });

bool NoLeadBytes(unsigned char)
{
    return false;
}

// Code page 932 (Shift-JIS): lead bytes 0x81-0x9F and 0xE0-0xFC.
bool ShiftJisLeadByte(unsigned char ch)
{
    return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
}

struct CommandLineCase {
    const char* pszName;
    const char* pszCommandLine;
    LeadByteTest pfnIsLeadByte;
    const char* pszArgumentText;
};

const CommandLineCase COMMAND_LINES[] = {
    {"NameOnly", "vtnetcfg.exe", NoLeadBytes, ""},
    {"Unquoted", "vtnetcfg.exe -2", NoLeadBytes, "-2"},
    {"QuotedWithSpaceAndDash", "\"C:\\Program Files\\vt-net\\vtnetcfg.exe\" -4", NoLeadBytes, "-4"},
    {"QuotedThenDashDirectly", "\"app.exe\"-4", NoLeadBytes, "-4"},
    {"UnquotedPathWithSpace", "C:\\Program Files\\vtnetcfg.exe", NoLeadBytes, "Files\\vtnetcfg.exe"},
    {"TabsAndControlBytes", "app.exe\t\x01\x1F -3", NoLeadBytes, "-3"},
    {"OpeningQuoteOnly", "\"app.exe -2", NoLeadBytes, ""},
    {"EmptyCommandLine", "", NoLeadBytes, ""},
    {"LeadingBlankMeansNoName", " -5", NoLeadBytes, "-5"},
    {"HighBytesBelongToTheName", "app\xA0\xFF.exe -6", NoLeadBytes, "-6"},
    {"LeadByteTakesAQuoteAlong", "\"\x81\"app.exe\" -7", ShiftJisLeadByte, "-7"},
    {"QuoteEndsNameWithoutLeadBytes", "\"\x81\"app.exe\" -7", NoLeadBytes, "app.exe\" -7"},
    {"LeadByteBeforeTerminator", "\"app\x81", ShiftJisLeadByte, ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, SkipsTheProgramName)
{
    EXPECT_STREQ(ArgumentText(GetParam().pszCommandLine, GetParam().pfnIsLeadByte),
                 GetParam().pszArgumentText);
}

INSTANTIATE_TEST_SUITE_P(ArgumentText, CommandLineTest, ::testing::ValuesIn(COMMAND_LINES),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(AdvanceAdapter, NineWrapsToOneAndOtherCharactersTakeTheNextCode)
{
    const struct {
        char cFrom;
        char cTo;
    } cases[] = {{'9', '1'}, {'1', '2'}, {'0', '1'}, {'a', 'b'}, {'\xFF', '\0'}, {'\0', '\x01'}};
    for (const auto& c : cases) {
        char cAdapter = c.cFrom;
        AdvanceAdapter(cAdapter);
        EXPECT_EQ(cAdapter, c.cTo) << int(static_cast<unsigned char>(c.cFrom));
    }
}

}  // namespace
