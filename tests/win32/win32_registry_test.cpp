// Win32Registry and the driver operations on a real Win32 registry.
#include "registry/win32_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "registry/driver_registry.h"

namespace {

// A scratch key of this process's own under HKEY_LOCAL_MACHINE, removed afterwards.
class ScratchKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        strPath = "SYSTEM\\CurrentControlSet\\Services\\VTR41NETtest" +
                  std::to_string(GetCurrentProcessId()) + "\\Parameters";
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, strPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &hScratch, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(registry.OpenKey(strPath.c_str(), KeyAccess::All, &hKey), RESULT_SUCCESS);
        ASSERT_NE(hKey, NO_KEY);
    }

    void TearDown() override
    {
        registry.CloseKey(hKey);
        RegCloseKey(hScratch);
        const std::string strService = strPath.substr(0, strPath.rfind('\\'));
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, strService.c_str());
    }

    void Store(const char* pszName, DWORD dwType, const std::string& strBytes, DWORD dwSize)
    {
        ASSERT_EQ(RegSetValueExA(hScratch, pszName, 0, dwType,
                                 reinterpret_cast<const BYTE*>(strBytes.data()), dwSize),
                  ERROR_SUCCESS);
    }

    // The type and the bytes of a value, read past the code under test.
    std::pair<DWORD, std::string> Stored(const char* pszName)
    {
        DWORD dwType = 0;
        char acData[256];
        DWORD dwSize = sizeof acData;
        EXPECT_EQ(RegQueryValueExA(hScratch, pszName, nullptr, &dwType,
                                   reinterpret_cast<BYTE*>(acData), &dwSize),
                  ERROR_SUCCESS);
        return {dwType, std::string(acData, dwSize)};
    }

    std::string strPath;
    HKEY hScratch = nullptr;
    Win32Registry registry;
    RegKey hKey = NO_KEY;
};

// Room for the largest read the table asks for.
constexpr std::size_t READ_BUFFER_BYTES = 256;

struct ReadCase {
    const char* pszName;
    DWORD dwType;
    std::string strStored;
    DWORD dwStoredSize;
    uint32_t lBufferSize;
    uint32_t lExpectedCode;
    uint32_t lExpectedBytes;  // what the read reports back as stored
    bool bBufferTouched;
};

class ReadValueTest : public ScratchKey, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadValueTest, AnswersWithTheCodeAndTheBytesStored)
{
    const ReadCase& c = GetParam();
    Store("Value", c.dwType, c.strStored, c.dwStoredSize);

    std::vector<char> acBuffer(READ_BUFFER_BYTES, '#');
    uint32_t lType = 0;
    uint32_t lSize = c.lBufferSize;
    EXPECT_EQ(registry.ReadAnsiValue(hKey, "Value", &lType, acBuffer.data(), &lSize), c.lExpectedCode);
    EXPECT_EQ(lSize, c.lExpectedBytes);
    if (c.bBufferTouched) {
        EXPECT_EQ(lType, c.dwType);
        EXPECT_EQ(std::string(acBuffer.data(), lSize), c.strStored.substr(0, lSize));
    } else {
        EXPECT_EQ(acBuffer, std::vector<char>(READ_BUFFER_BYTES, '#'));
    }
}

const std::string DWORD_1500("\xDC\x05\0\0", 4);

INSTANTIATE_TEST_SUITE_P(
    Win32Registry, ReadValueTest,
    ::testing::Values(
        ReadCase{"Dword", REG_DWORD, DWORD_1500, 4, 4, 0, 4, true},
        ReadCase{"EightBytes", REG_QWORD, std::string(8, '\x01'), 8, 4, 234, 8, false},
        ReadCase{"FiveByteText", REG_SZ, std::string("1500\0", 5), 5, 4, 234, 5, false},
        ReadCase{"TwoBytes", REG_BINARY, "\x40\x01", 2, 4, 0, 2, true},
        ReadCase{"FourByteBinary", REG_BINARY, "\x01\x02\x03\x04", 4, 4, 0, 4, true},
        ReadCase{"Name31", REG_SZ, std::string(31, 'n') + '\0', 32, 32, 0, 32, true},
        ReadCase{"Name32", REG_SZ, std::string(32, 'n') + '\0', 33, 32, 234, 33, false},
        // "Bind" of nine entries is 163 bytes in the code page, twice that held.
        ReadCase{"Bind163", REG_MULTI_SZ, std::string(161, 'b') + std::string(2, '\0'), 163, 163, 0, 163, true},
        ReadCase{"Bind164", REG_MULTI_SZ, std::string(162, 'b') + std::string(2, '\0'), 164, 163, 234, 164, false}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(ScratchKey, AMissingValueOrKeyIsNotFound)
{
    uint32_t lType = 0;
    uint32_t lSize = 4;
    char acBuffer[4];
    EXPECT_EQ(registry.ReadAnsiValue(hKey, "Absent", &lType, acBuffer, &lSize), RESULT_FILE_NOT_FOUND);

    RegKey hMissing = NO_KEY;
    EXPECT_EQ(registry.OpenKey("SYSTEM\\CurrentControlSet\\Services\\VTR41NETabsent\\Parameters", KeyAccess::All, &hMissing),
              RESULT_FILE_NOT_FOUND);
    EXPECT_EQ(hMissing, NO_KEY);
    HKEY hCheck = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\VTR41NETabsent", 0,
                            KEY_READ, &hCheck),
              ERROR_FILE_NOT_FOUND);  // a failed open creates nothing
}

TEST_F(ScratchKey, WithNoKeyOpenAWriteFailsAndACloseDoesNothing)
{
    const uint32_t lValue = 1;
    EXPECT_EQ(registry.WriteValue(NO_KEY, "MTUSize", VALUE_TYPE_DWORD, &lValue, 4), RESULT_INVALID_HANDLE);
    registry.CloseKey(NO_KEY);
}

TEST_F(ScratchKey, TheDriverOperationsWriteWhatTheyReadBack)
{
    Store("MTUSize", REG_SZ, "junk", 5);  // replaced whatever its type
    const IpParameterSet set{1500, 64, 2048, 4294967295u, "0123456789ABCDEF"};
    ASSERT_EQ(WriteParameterSet(registry, hKey, set), RESULT_SUCCESS);

    EXPECT_EQ(Stored("MTUSize"), std::make_pair(DWORD{REG_DWORD}, DWORD_1500));
    EXPECT_EQ(Stored("AdapterNodeName"),
              std::make_pair(DWORD{REG_SZ}, std::string("0123456789ABCDEF", 17)));

    uint32_t lValue = 0;
    EXPECT_EQ(ReadNumber(registry, hKey, "HeaderSplitSize", &lValue), RESULT_SUCCESS);
    EXPECT_EQ(lValue, 4294967295u);
    char acName[NODE_NAME_SIZE] = "";
    EXPECT_EQ(ReadNodeName(registry, hKey, acName), RESULT_SUCCESS);
    EXPECT_STREQ(acName, "0123456789ABCDEF");
}

TEST_F(ScratchKey, AnEmptyNameIsStoredAsAOneByteText)
{
    ASSERT_EQ(WriteParameterSet(registry, hKey, IpParameterSet{8192, 32, 4096, 0, ""}), RESULT_SUCCESS);
    EXPECT_EQ(Stored("AdapterNodeName"), std::make_pair(DWORD{REG_SZ}, std::string(1, '\0')));
}

TEST_F(ScratchKey, AShortNumberIsAFailedRead)
{
    Store("BufferCount", REG_BINARY, "\x40\x01", 2);
    uint32_t lValue = 32;
    EXPECT_EQ(ReadNumber(registry, hKey, "BufferCount", &lValue), RESULT_INVALID_DATA);
    EXPECT_EQ(lValue, 32u);
}

TEST_F(ScratchKey, ANameIsBoundedByTheBytesRead)
{
    char acName[NODE_NAME_SIZE] = "old";
    // "abcX" stored with a count of 3: three bytes and no terminator.
    Store("AdapterNodeName", REG_SZ, "abcX", 3);
    EXPECT_EQ(ReadNodeName(registry, hKey, acName), RESULT_SUCCESS);
    EXPECT_STREQ(acName, "abc");

    Store("AdapterNodeName", REG_BINARY, std::string(32, 'n'), 32);
    EXPECT_EQ(ReadNodeName(registry, hKey, acName), RESULT_INVALID_DATA);
    EXPECT_STREQ(acName, "abc");
}

}  // namespace
