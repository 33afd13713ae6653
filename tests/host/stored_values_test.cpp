// What a read of the five values makes of a string as the registry holds it:
// the same text and the same verdict on its exactness whether the string was
// read once, as held, or a second time in the ANSI code page, and the second
// read made only where the held string alone cannot tell.
#include "desired/stored_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/memory_registry.h"

namespace {

struct HeldNameCase {
    const char* pszName;
    bool bHoldsUtf16;
    MemoryRegistry::Value held;
    std::string strRead;  // the effective name
    bool bHeldAsRead;
    bool bAnsiRead;  // whether the name took a read in the ANSI code page
};

std::vector<unsigned char> Bytes(const std::string& strText)
{
    return std::vector<unsigned char>(strText.c_str(), strText.c_str() + strText.size() + 1);
}

std::vector<unsigned char> OddSize()
{
    std::vector<unsigned char> abHeld = Utf16Bytes(u"NODE-0123456789A");
    abHeld.push_back('x');
    return abHeld;
}

const HeldNameCase HELD_NAMES[] = {
    {"AsciiInUtf16", true, {VALUE_TYPE_SZ, Utf16Bytes(u"NODE-0123456789A")}, "NODE-0123456789A", true, false},
    // Latin-1 holds it, but only the code page can tell that.
    {"LatinInUtf16", true, {VALUE_TYPE_SZ, Utf16Bytes(u"\u00c9COLE-ADAPTER-01")}, "\xc9" "COLE-ADAPTER-01", true, true},
    {"BeyondTheCodePage", true, {VALUE_TYPE_SZ, Utf16Bytes(u"NODE-\u0416\u0416\u0416-0123456")}, "NODE-???-0123456",
     false, true},
    {"OddSizeInUtf16", true, {VALUE_TYPE_SZ, OddSize()}, "NODE-0123456789A", false, true},
    {"ExpandSzInUtf16", true, {VALUE_TYPE_EXPAND_SZ, Utf16Bytes(u"NODE-0123456789A")}, "NODE-0123456789A", true, false},
    {"AsciiAsWritten", false, {VALUE_TYPE_SZ, Bytes("NODE-0123456789A")}, "NODE-0123456789A", true, false},
    {"LatinAsWritten", false, {VALUE_TYPE_SZ, Bytes("\xc9" "COLE-ADAPTER-01")}, "\xc9" "COLE-ADAPTER-01", true,
     false},
};

class HeldNameTest : public ::testing::TestWithParam<HeldNameCase> {};

TEST_P(HeldNameTest, ReadsAsTheAnsiCodePageGivesItAndTellsWhetherThatHoldsIt)
{
    const HeldNameCase& c = GetParam();
    MemoryRegistry registry;
    registry.bHoldsUtf16 = c.bHoldsUtf16;
    StoreSampleAdapter(registry, '1');
    registry.SetValue(ParametersPath('1'), "AdapterNodeName", c.held.lType, c.held.abData);
    RegKey hKey = NO_KEY;
    ASSERT_EQ(registry.OpenKey(ParametersPath('1').c_str(), KeyAccess::Query, &hKey), RESULT_SUCCESS);
    StoredParameters stored;
    std::size_t nFailed = PARAMETER_COUNT;
    ASSERT_EQ(ReadStoredParameters(registry, hKey, &stored, &nFailed), RESULT_SUCCESS);

    const StoredValue& name = stored.values[NODE_NAME_INDEX];
    EXPECT_TRUE(IsStored(stored, NODE_NAME_INDEX));
    EXPECT_EQ(std::string(stored.effective.acAdapterNodeName), c.strRead);
    EXPECT_EQ(std::vector<unsigned char>(name.Data(), name.Data() + name.Size()),
              registry.AsRead(c.held).abData);
    EXPECT_EQ(std::vector<unsigned char>(name.Held().Data(), name.Held().Data() + name.Held().Size()),
              c.held.abData);
    EXPECT_EQ(name.HeldAsRead(), c.bHeldAsRead);
    EXPECT_EQ(stored.effective.lMTUSize, 1500u);
    // The numbers never take a second read.
    EXPECT_EQ(registry.AnsiReads(),
              c.bAnsiRead ? std::vector<std::string>{"AdapterNodeName"} : std::vector<std::string>{});
    registry.CloseKey(hKey);
}

INSTANTIATE_TEST_SUITE_P(StoredValues, HeldNameTest, ::testing::ValuesIn(HELD_NAMES),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
