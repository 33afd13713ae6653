#include "registry/driver_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/registry_access.h"
#include "tests/fakes/memory_registry.h"

namespace {

TEST(ParametersPath, EachPathIsFormedFromTheUnchangedTemplate)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, '2');
    EXPECT_STREQ(acRegPath, "SYSTEM\\CurrentControlSet\\Services\\VTR41NET2\\Parameters");

    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, '3');
    EXPECT_STREQ(acRegPath, "SYSTEM\\CurrentControlSet\\Services\\VTR41NET3\\Parameters");

    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, 'A');
    EXPECT_EQ(std::string(acRegPath), ParametersPath('A'));
    EXPECT_STREQ(PARAMETERS_PATH_TEMPLATE, "SYSTEM\\CurrentControlSet\\Services\\VTR41NETx\\Parameters");
}

// NUL, a backslash and, in a double-byte code page, a lead byte would change
// which key is named; the code page is the test's parameter.
TEST(ParametersPath, OnlyNulBackslashAndALeadByteWouldChangeWhichKeyIsNamed)
{
    for (LeadByteTest isLeadByte : {NoLeadByte, Cp932LeadByte}) {
        EXPECT_FALSE(IsPathSafeAdapterChar('\0', isLeadByte));
        EXPECT_FALSE(IsPathSafeAdapterChar('\\', isLeadByte));
        for (char c : {'1', '9', '0', 'A', ' ', '-', '/', '\xA0', '\xFF'})
            EXPECT_TRUE(IsPathSafeAdapterChar(c, isLeadByte)) << int(c);
        for (char c : {'\x81', '\x83', '\x9F', '\xE0', '\xFC'})
            EXPECT_EQ(IsPathSafeAdapterChar(c, isLeadByte), isLeadByte == NoLeadByte) << int(c);
    }
}

struct BindCase {
    const char* pszName;
    std::vector<unsigned char> abData;
    uint32_t lExpectedCode;
    char cExpected;
    LeadByteTest isLeadByte = NoLeadByte;
};

std::vector<unsigned char> Bytes(const std::string& str)
{
    return std::vector<unsigned char>(str.begin(), str.end());
}

class BindDataTest : public ::testing::TestWithParam<BindCase> {};

TEST_P(BindDataTest, YieldsTheCharacterAtIndexSixteen)
{
    const BindCase& c = GetParam();
    char cAdapter = '?';
    EXPECT_EQ(AdapterFromBindData(reinterpret_cast<const char*>(c.abData.data()),
                                  static_cast<uint32_t>(c.abData.size()), c.isLeadByte, &cAdapter),
              c.lExpectedCode);
    EXPECT_EQ(cAdapter, c.cExpected);
}

INSTANTIATE_TEST_SUITE_P(
    AdapterFromBindData, BindDataTest,
    ::testing::Values(
        BindCase{"DriverEntry", BindData('3'), RESULT_SUCCESS, '3'},
        BindCase{"OtherBytesIgnored", Bytes("xxxxxxxxxxxxxxxx1garbage"), RESULT_SUCCESS, '1'},
        BindCase{"ExactlySeventeenBytes", Bytes("\\Device\\VTR41NET5"), RESULT_SUCCESS, '5'},
        BindCase{"SixteenBytes", Bytes("\\Device\\VTR41NET"), RESULT_INVALID_DATA, '?'},
        BindCase{"Empty", {}, RESULT_INVALID_DATA, '?'},
        BindCase{"NulAtSixteen", BindData('\0'), RESULT_INVALID_DATA, '?'},
        BindCase{"BackslashAtSixteen", BindData('\\'), RESULT_INVALID_DATA, '?'},
        BindCase{"LeadByteAtSixteenUnder1252", BindData('\x83'), RESULT_SUCCESS, '\x83'},
        BindCase{"LeadByteAtSixteenUnder932", BindData('\x83'), RESULT_INVALID_DATA, '?', Cp932LeadByte}),
    [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
