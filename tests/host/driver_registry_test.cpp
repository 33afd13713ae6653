#include "registry/driver_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/memory_registry.h"

namespace {

// One adapter's open Parameters key on the in-memory registry.
class OpenParametersKeyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.AddKey(ParametersPath('1'));
        RegPath acRegPath;
        CopyPathTemplate(acRegPath);
        PutAdapterChar(acRegPath, '1');
        ASSERT_EQ(OpenParametersKey(registry, KeyAccess::All, hKey, acRegPath), RESULT_SUCCESS);
    }

    void Store(uint32_t lType, std::vector<unsigned char> abData, const char* pszName = "MTUSize")
    {
        registry.SetValue(ParametersPath('1'), pszName, lType, std::move(abData));
    }

    MemoryRegistry registry;
    RegKey hKey = NO_KEY;
};

struct NumberCase {
    const char* pszName;
    uint32_t lType;
    std::vector<unsigned char> abData;
    uint32_t lExpectedCode;
    uint32_t lExpected;  // what the destination holds afterwards; it starts at 8192
};

class ReadNumberTest : public OpenParametersKeyFixture,
                       public ::testing::WithParamInterface<NumberCase> {};

TEST_P(ReadNumberTest, ReadsFourBytesLeastSignificantFirst)
{
    Store(GetParam().lType, GetParam().abData);
    uint32_t lValue = 8192;
    EXPECT_EQ(ReadNumber(registry, hKey, "MTUSize", &lValue), GetParam().lExpectedCode);
    EXPECT_EQ(lValue, GetParam().lExpected);
}

INSTANTIATE_TEST_SUITE_P(
    DriverRegistry, ReadNumberTest,
    ::testing::Values(
        NumberCase{"Dword", VALUE_TYPE_DWORD, {0xDC, 0x05, 0, 0}, RESULT_SUCCESS, 1500},
        NumberCase{"AllBits", VALUE_TYPE_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, RESULT_SUCCESS, 4294967295u},
        NumberCase{"FourByteBinary", VALUE_TYPE_BINARY, {1, 2, 3, 4}, RESULT_SUCCESS, 0x04030201},
        NumberCase{"FourByteText", VALUE_TYPE_SZ, {'1', '2', '3', 0}, RESULT_SUCCESS, 0x00333231},
        NumberCase{"EightBytes", 11, {1, 0, 0, 0, 0, 0, 0, 0}, RESULT_MORE_DATA, 8192},
        NumberCase{"FiveByteText", VALUE_TYPE_SZ, {'1', '5', '0', '0', 0}, RESULT_MORE_DATA, 8192},
        NumberCase{"TwoBytes", VALUE_TYPE_BINARY, {0xDC, 0x05}, RESULT_INVALID_DATA, 8192},
        NumberCase{"NoBytes", VALUE_TYPE_BINARY, {}, RESULT_INVALID_DATA, 8192}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(OpenParametersKeyFixture, AMissingNumberIsAFailedRead)
{
    uint32_t lValue = 8192;
    EXPECT_EQ(ReadNumber(registry, hKey, "MTUSize", &lValue), RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(lValue, 8192u);
}

struct NameCase {
    const char* pszName;
    std::vector<unsigned char> abData;
    uint32_t lExpectedCode;
    std::string strExpected;  // the destination starts as "old"
};

std::vector<unsigned char> Terminated(const std::string& str)
{
    std::vector<unsigned char> abData(str.begin(), str.end());
    abData.push_back(0);
    return abData;
}

class ReadNodeNameTest : public OpenParametersKeyFixture,
                         public ::testing::WithParamInterface<NameCase> {};

TEST_P(ReadNodeNameTest, ReadsATextThatEndsWithinThirtyTwoBytes)
{
    Store(VALUE_TYPE_SZ, GetParam().abData, "AdapterNodeName");
    char acName[NODE_NAME_SIZE] = "old";
    EXPECT_EQ(ReadNodeName(registry, hKey, acName), GetParam().lExpectedCode);
    EXPECT_EQ(std::string(acName), GetParam().strExpected);
}

INSTANTIATE_TEST_SUITE_P(
    DriverRegistry, ReadNodeNameTest,
    ::testing::Values(
        NameCase{"Sixteen", Terminated("0123456789ABCDEF"), RESULT_SUCCESS, "0123456789ABCDEF"},
        NameCase{"ThirtyOne", Terminated(std::string(31, 'n')), RESULT_SUCCESS, std::string(31, 'n')},
        NameCase{"ThirtyTwo", Terminated(std::string(32, 'n')), RESULT_MORE_DATA, "old"},
        NameCase{"ThirtyTwoUnterminated", std::vector<unsigned char>(32, 'n'), RESULT_INVALID_DATA, "old"},
        NameCase{"ShortUnterminated", {'a', 'b', 'c'}, RESULT_SUCCESS, "abc"},
        NameCase{"EmptyText", {0}, RESULT_SUCCESS, ""},
        NameCase{"NoBytes", {}, RESULT_SUCCESS, ""},
        NameCase{"EndsAtFirstNul", {'a', 0, 'b', 0}, RESULT_SUCCESS, "a"}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(OpenParametersKeyFixture, WritesTheFiveValuesInOrderWithTheirTypesAndSizes)
{
    const IpParameterSet set{1500, 64, 2048, 4294967295u, "0123456789ABCDEF"};
    ASSERT_EQ(WriteParameterSet(registry, hKey, set), RESULT_SUCCESS);

    const auto& writes = registry.Writes();
    ASSERT_EQ(writes.size(), 5u);
    const char* const names[] = {"MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize",
                                 "AdapterNodeName"};
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].strName, names[i]);
        EXPECT_EQ(writes[i].strPath, ParametersPath('1'));
    }
    EXPECT_EQ(writes[0].value, (MemoryRegistry::Value{VALUE_TYPE_DWORD, {0xDC, 0x05, 0, 0}}));
    EXPECT_EQ(writes[3].value, (MemoryRegistry::Value{VALUE_TYPE_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(writes[4].value, (MemoryRegistry::Value{VALUE_TYPE_SZ, Terminated("0123456789ABCDEF")}));
}

TEST_F(OpenParametersKeyFixture, AnEmptyNameIsWrittenAsAOneByteText)
{
    ASSERT_EQ(WriteParameterSet(registry, hKey, IpParameterSet{8192, 32, 4096, 0, ""}), RESULT_SUCCESS);
    EXPECT_EQ(*registry.Find(ParametersPath('1'), "AdapterNodeName"),
              (MemoryRegistry::Value{VALUE_TYPE_SZ, {0}}));
}

TEST(DriverRegistry, WritingWithNoKeyOpenFailsAndWritesNothing)
{
    MemoryRegistry registry;
    EXPECT_EQ(WriteParameterSet(registry, NO_KEY, IpParameterSet{8192, 32, 4096, 0, ""}),
              RESULT_INVALID_HANDLE);
    EXPECT_TRUE(registry.Writes().empty());
}

TEST(DriverRegistry, AnUnsafeAdapterCharacterNeverReachesTheRegistry)
{
    MemoryRegistry registry;
    registry.AddKey("SYSTEM\\CurrentControlSet\\Services\\VTR41NET");
    for (char c : {'\0', '\\'}) {
        RegPath acRegPath;
        CopyPathTemplate(acRegPath);
        PutAdapterChar(acRegPath, c);
        RegKey hKey = NO_KEY;
        EXPECT_EQ(OpenParametersKey(registry, KeyAccess::All, hKey, acRegPath), RESULT_INVALID_NAME);
        EXPECT_EQ(hKey, NO_KEY);
    }
    EXPECT_TRUE(registry.OpenAttempts().empty());
}

std::vector<unsigned char> Padded(std::vector<unsigned char> abData, std::size_t nBytes)
{
    abData.resize(nBytes, 'z');
    return abData;
}

// "Bind" is read whole up to the driver's longest list, nine entries of 18
// bytes and the list's NUL; byte 16 names the adapter, whatever follows it.
TEST(DriverRegistry, BindIsReadWholeUpToNineEntries)
{
    const std::vector<unsigned char> abEight = BindListData("41235678");
    const std::vector<unsigned char> abNine = BindListData("412356789");
    ASSERT_EQ(abEight.size(), 145u);
    ASSERT_EQ(abNine.size(), 163u);
    const struct {
        const char* pszWhat;
        std::vector<unsigned char> abData;
        uint32_t lExpectedCode;
    } cases[] = {
        {"17 bytes", Padded(BindData('4'), 17), RESULT_SUCCESS},
        {"128 bytes", Padded(BindData('4'), 128), RESULT_SUCCESS},
        {"129 bytes", Padded(BindData('4'), 129), RESULT_SUCCESS},
        {"eight entries", abEight, RESULT_SUCCESS},
        {"nine entries", abNine, RESULT_SUCCESS},
        {"nine entries, the first a backslash", BindListData("\\12345678"), RESULT_INVALID_DATA},
        {"nine entries and a byte", Padded(abNine, 164), RESULT_MORE_DATA},
        {"a tenth entry", BindListData("4123567891"), RESULT_MORE_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        MemoryRegistry registry;
        registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, c.abData);
        RegKey hKey = NO_KEY;
        ASSERT_EQ(OpenLinkageKey(registry, KeyAccess::All, hKey), RESULT_SUCCESS);
        char cAdapter = '\0';
        EXPECT_EQ(ReadBindAdapter(registry, hKey, &cAdapter), c.lExpectedCode);
        EXPECT_EQ(cAdapter, c.lExpectedCode == RESULT_SUCCESS ? '4' : '\0');
        CloseOpenKey(registry, hKey);
        EXPECT_EQ(hKey, NO_KEY);
        EXPECT_EQ(registry.OpenKeyCount(), 0u);
    }
}

}  // namespace
