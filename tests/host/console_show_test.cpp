// show, list and export read the registry only; each value is shown as the
// dialog would load it, with how it is stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

class ConsoleShowTest : public ::testing::Test {
protected:
    // Adapter 2's values in every state a load can meet.
    void SetUp() override
    {
        const std::string strPath = ParametersPath('2');
        platform.registry.SetValue(strPath, "MTUSize", VALUE_TYPE_BINARY, {0x28, 0x23, 0, 0});
        platform.registry.SetValue(strPath, "BufferSize", VALUE_TYPE_DWORD, {0x00, 0x10});
        platform.registry.SetDword(strPath, "HeaderSplitSize", 4294967295u);
        platform.registry.SetValue(strPath, "AdapterNodeName", VALUE_TYPE_SZ,
                                   std::vector<unsigned char>(32, 'n'));
    }

    ToolRun Run(const std::vector<std::string>& args) { return RunTool(platform, args); }

    FakeConsolePlatform platform;
};

TEST_F(ConsoleShowTest, JsonGivesEachValueWithHowItIsStored)
{
    const ToolRun run = Run({"show", "-2", "--json"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(run.strOut,
              "{\"computer\":null,\"adapter\":\"2\","
              "\"key\":\"HKLM\\\\SYSTEM\\\\CurrentControlSet\\\\Services\\\\VTR41NET2\\\\Parameters\","
              "\"values\":{"
              "\"MTUSize\":{\"value\":9000,\"stored\":true,\"type\":\"REG_BINARY\",\"unreadable\":null,"
              "\"default\":8192,\"min\":140,\"max\":65280,\"rule\":\"at most 23 x BufferSize\"},"
              "\"BufferCount\":{\"value\":32,\"stored\":false,\"type\":null,\"unreadable\":null,"
              "\"default\":32,\"min\":8,\"max\":128},"
              "\"BufferSize\":{\"value\":4096,\"stored\":false,\"type\":\"REG_DWORD\","
              "\"unreadable\":\"wrong size\",\"default\":4096,\"min\":512,\"max\":65536},"
              "\"HeaderSplitSize\":{\"value\":4294967295,\"stored\":true,\"type\":\"REG_DWORD\","
              "\"unreadable\":null,\"default\":0,\"rule\":\"0, or 24 up to BufferSize - 1\"},"
              "\"AdapterNodeName\":{\"value\":\"\",\"stored\":false,\"type\":\"REG_SZ\","
              "\"unreadable\":\"no terminator\",\"default\":\"\","
              "\"rule\":\"empty, or exactly 16 characters\"}}}\r\n");
    EXPECT_EQ(platform.registry.OpenAccesses(), (std::vector<KeyAccess>{KeyAccess::Query}));
}

TEST_F(ConsoleShowTest, TextHasOneAlignedRowPerValue)
{
    platform.registry.SetValue(ParametersPath('2'), "AdapterNodeName", VALUE_TYPE_SZ,
                               std::vector<unsigned char>(40, 'n'));
    const ToolRun run = Run({"show", "-2"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    const std::vector<std::string> rows = {
        "Adapter 2: HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET2\\Parameters\r\n",
        "\r\nMTUSize          9000                REG_BINARY ",
        "\r\nBufferCount      32                  absent ",
        "\r\nBufferSize       4096                REG_DWORD, wrong size (2 bytes) ",
        "\r\nHeaderSplitSize  4294967295          REG_DWORD ",
        "\r\nAdapterNodeName  \"\"                  REG_SZ, too long (40 bytes) ",
    };
    for (const std::string& strRow : rows)
        EXPECT_NE(run.strOut.find(strRow), std::string::npos) << strRow << "\nin\n" << run.strOut;
    // Every row's Accepted column starts where its heading does.
    const std::size_t nHeading = run.strOut.find("Accepted") - run.strOut.rfind('\n', run.strOut.find("Accepted"));
    const std::size_t nRow = run.strOut.find("512 - 65536") - run.strOut.rfind('\n', run.strOut.find("512 - 65536"));
    EXPECT_EQ(nHeading, nRow);
}

TEST_F(ConsoleShowTest, ListShowsEveryAdapterThatOpensAndWhyOthersDoNot)
{
    StoreSampleAdapter(platform.registry, '1');
    StoreSampleAdapter(platform.registry, '7');
    platform.registry.AddKey(ParametersPath('5'));
    platform.registry.DenyAccess(ParametersPath('5'));
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('7'));
    const ToolRun run = Run({"list", "--json"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(run.strOut.rfind("{\"computer\":null,\"bind\":\"7\",\"bindError\":null,\"adapters\":["
                               "{\"adapter\":\"1\",\"values\":{\"MTUSize\":{\"value\":1500,",
                               0),
              0u)
        << run.strOut;
    EXPECT_NE(run.strOut.find("{\"adapter\":\"5\",\"error\":{\"code\":5,\"message\":\"message 5.\"}}"),
              std::string::npos);
    for (const char* pszAdapter : {"\"adapter\":\"2\"", "\"adapter\":\"7\""})
        EXPECT_NE(run.strOut.find(pszAdapter), std::string::npos) << pszAdapter;
    for (const char* pszAbsent : {"\"adapter\":\"3\"", "\"adapter\":\"9\""})
        EXPECT_EQ(run.strOut.find(pszAbsent), std::string::npos) << pszAbsent;
    // Nothing but the Linkage key and the nine Parameters keys, each only to query.
    EXPECT_EQ(platform.registry.OpenAttempts().size(), 10u);
    for (KeyAccess access : platform.registry.OpenAccesses())
        EXPECT_EQ(access, KeyAccess::Query);

    const ToolRun text = Run({"list"});
    EXPECT_NE(text.strOut.find("\"Bind\" names adapter 7\r\n"), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("\r\n5        error 5: message 5.\r\n"), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("\r\n2        9000      32*"), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("* not stored"), std::string::npos);
}

TEST_F(ConsoleShowTest, ListSaysWhyBindCannotBeRead)
{
    const ToolRun missing = Run({"list", "--json"});
    EXPECT_EQ(missing.nExit, EXIT_OK);
    EXPECT_NE(missing.strOut.find("\"bind\":null,\"bindError\":{\"code\":2,\"message\":\"message 2.\"}"),
              std::string::npos)
        << missing.strOut;
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, {'\\', 0, 0});
    EXPECT_NE(Run({"list"}).strOut.find("\"Bind\" cannot be read: error 13: message 13.\r\n"),
              std::string::npos);
}

TEST_F(ConsoleShowTest, ExportWritesTheSetAsASaveWouldStoreIt)
{
    StoreSampleAdapter(platform.registry, '1');
    const ToolRun run = Run({"export", "-1", "--as", "5"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(run.strOut,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET5\\Parameters]\r\n"
              "\"MTUSize\"=dword:000005dc\r\n"
              "\"BufferCount\"=dword:00000040\r\n"
              "\"BufferSize\"=dword:00000800\r\n"
              "\"HeaderSplitSize\"=dword:00000080\r\n"
              "\"AdapterNodeName\"=\"NODE-0123456789A\"\r\n\r\n");

    // The name is the text it is, quotes and backslashes escaped.
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "caf\xe9\"\\\t123456789");
    const ToolRun special = Run({"export", "-1"});
    ASSERT_EQ(special.nExit, EXIT_OK) << special.strErr;
    EXPECT_NE(special.strOut.find("\r\n\"AdapterNodeName\"=\"caf\xe9\\\"\\\\\t123456789\"\r\n"),
              std::string::npos)
        << special.strOut;

    // A line break would end the value's line: such a name is not exported.
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "0123456789\r\nABCD");
    const ToolRun broken = Run({"export", "-1"});
    EXPECT_EQ(broken.nExit, EXIT_OTHER_FAILURE);
    EXPECT_EQ(broken.strOut, "");
    EXPECT_EQ(broken.strErr, "vtnetctl: the node name holds a line break, which a registry file cannot carry\r\n");
}

TEST_F(ConsoleShowTest, ExportRefusesASetThatFailsTheChecks)
{
    const ToolRun run = Run({"export", "-2"});
    EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED);
    EXPECT_EQ(run.strErr, "vtnetctl: Header Split Size out of range (must be at least 24 and < Buffer "
                          "Size); set valid values before exporting them\r\n");
    EXPECT_EQ(run.strOut, "");
}

TEST(ConsoleJson, TextsAreEscapedAndUtf8)
{
    FakeConsolePlatform platform;
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "\"q\\\x01\t\xe9\xff");
    const ToolRun run = RunTool(platform, {"show", "-1", "--json"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_NE(run.strOut.find("\"value\":\"\\\"q\\\\\\u0001\\u0009\xc3\xa9\xc3\xbf\""), std::string::npos)
        << run.strOut;
}

}  // namespace
