// show, list and export read the registry only; each value is shown as the
// dialog would load it, with how it is stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

// Not a type the driver's values take: only to see how show names it.
constexpr uint32_t EXPAND_SZ = 2;
constexpr uint32_t DWORD_BIG_ENDIAN = 5;
constexpr uint32_t QWORD = 11;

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
              "\"problem\":\"stored as REG_BINARY\",\"default\":8192,\"min\":140,\"max\":65280,\"rule\":\"at most 23 x BufferSize\"},"
              "\"BufferCount\":{\"value\":32,\"stored\":false,\"type\":null,\"unreadable\":null,"
              "\"problem\":null,\"default\":32,\"min\":8,\"max\":128},"
              "\"BufferSize\":{\"value\":4096,\"stored\":false,\"type\":\"REG_DWORD\","
              "\"unreadable\":\"wrong size\",\"problem\":\"wrong size\",\"default\":4096,\"min\":512,\"max\":65536},"
              "\"HeaderSplitSize\":{\"value\":4294967295,\"stored\":true,\"type\":\"REG_DWORD\","
              "\"unreadable\":null,\"problem\":\"out of range\",\"default\":0,\"rule\":\"0, or 24 up to BufferSize - 1\"},"
              "\"AdapterNodeName\":{\"value\":\"\",\"stored\":false,\"beyondCodePage\":false,\"type\":\"REG_SZ\","
              "\"unreadable\":\"no terminator\",\"problem\":\"no terminator\",\"default\":\"\","
              "\"rule\":\"empty, or exactly 16 characters\"}},"
              "\"passesChecks\":false,\"failedCheck\":{\"id\":206,\"message\":\"Header Split Size out of "
              "range (must be at least 24 and < Buffer Size)\"}}\r\n");
    EXPECT_EQ(platform.registry.OpenAccesses(), (std::vector<KeyAccess>{KeyAccess::Query}));
}

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    for (std::size_t nStart = 0, nEnd; (nEnd = strText.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
        lines.push_back(strText.substr(nStart, nEnd - nStart));
    return lines;
}

TEST_F(ConsoleShowTest, TextMarksEachProblemAndEndsWithTheFirstFailedCheck)
{
    platform.registry.SetValue(ParametersPath('2'), "AdapterNodeName", EXPAND_SZ,
                               std::vector<unsigned char>(300, 'n'));
    const ToolRun run = Run({"show", "-2"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    const std::vector<std::string> rows = {
        "Adapter 2: HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET2\\Parameters\r\n",
        "\r\nMTUSize          9000 !               8192     REG_BINARY (4 bytes)\r\n",
        "\r\nBufferCount      32                   32       absent\r\n",
        "\r\nBufferSize       4096 !               4096     REG_DWORD (2 bytes)\r\n",
        "\r\nHeaderSplitSize  4294967295 !         0        REG_DWORD (4 bytes)\r\n",
        "\r\nAdapterNodeName  \"\" !                 \"\"       REG_EXPAND_SZ (300 bytes)\r\n",
        "\r\n! MTUSize: stored as REG_BINARY\r\n! BufferSize: wrong size\r\n"
        "! HeaderSplitSize: out of range\r\n! AdapterNodeName: too long\r\n",
        "\r\n  HeaderSplitSize  0, or 24 up to BufferSize - 1\r\n",
        "\r\nThe effective values fail a check:\r\n"
        "  Header Split Size out of range (must be at least 24 and < Buffer Size)\r\n",
    };
    for (const std::string& strRow : rows)
        EXPECT_NE(run.strOut.find(strRow), std::string::npos) << strRow << "\nin\n" << run.strOut;
    for (const std::string& strLine : Lines(run.strOut))
        EXPECT_LE(strLine.size(), 79u) << strLine;

    StoreSampleAdapter(platform.registry, '1');
    const std::string strClean = Run({"show", "-1"}).strOut;
    EXPECT_EQ(strClean.find('!'), std::string::npos) << strClean;
    EXPECT_NE(strClean.find("\r\nThe effective values pass every check.\r\n"), std::string::npos);
}

using Value = MemoryRegistry::Value;

struct ProblemCase {
    const char* pszName;
    const char* pszValue;
    Value value;            // stored into the sample adapter
    const char* pszProblem; // nullptr: no problem
};

Value DwordValue(uint32_t lValue)
{
    return Value{VALUE_TYPE_DWORD, {static_cast<unsigned char>(lValue), static_cast<unsigned char>(lValue >> 8),
                                    static_cast<unsigned char>(lValue >> 16), static_cast<unsigned char>(lValue >> 24)}};
}

Value Bytes(uint32_t lType, const std::string& strBytes)
{
    return Value{lType, std::vector<unsigned char>(strBytes.begin(), strBytes.end())};
}

const ProblemCase PROBLEMS[] = {
    {"Valid", "MTUSize", DwordValue(1500), nullptr},
    {"BelowRange", "MTUSize", DwordValue(100), "out of range"},
    {"TextReadAsANumber", "MTUSize", Bytes(VALUE_TYPE_SZ, std::string("900", 4)),
     "stored as REG_SZ, not a number type, out of range, more than 23 x BufferSize"},
    {"MtuBeyondBuffers", "MTUSize", DwordValue(65280), "more than 23 x BufferSize"},
    {"FiveBytes", "BufferCount", Bytes(VALUE_TYPE_DWORD, std::string("\x10\0\0\0\0", 5)), "wrong size"},
    {"SplitAtBufferSize", "HeaderSplitSize", DwordValue(2048), "out of range"},
    {"FifteenCharacters", "AdapterNodeName", Bytes(VALUE_TYPE_SZ, std::string("0123456789ABCDE", 16)),
     "not 16 characters"},
    {"ExpandableName", "AdapterNodeName", Bytes(EXPAND_SZ, std::string("0123456789ABCDEF", 17)),
     "stored as REG_EXPAND_SZ"},
    {"NameWithoutTerminator", "AdapterNodeName", Bytes(VALUE_TYPE_SZ, "0123456789ABCDEF"), "no terminator"},
    {"BytesAfterTheTerminator", "AdapterNodeName", Bytes(VALUE_TYPE_SZ, std::string("0123456789ABCDEF\0xy", 19)),
     "more after its end"},
    {"TooLongName", "AdapterNodeName", Bytes(VALUE_TYPE_SZ, std::string(37, 'n')), "too long"},
    {"NulsAfterTheTerminator", "AdapterNodeName", Bytes(VALUE_TYPE_SZ, std::string("0123456789ABCDEF\0\0", 18)),
     "wrong size"},
    {"ListOfOneName", "AdapterNodeName", Bytes(VALUE_TYPE_MULTI_SZ, std::string("0123456789ABCDEF\0\0", 18)),
     "stored as REG_MULTI_SZ"},
    {"ListOfTwoNames", "AdapterNodeName", Bytes(VALUE_TYPE_MULTI_SZ, std::string("0123456789ABCDEF\0B\0\0", 20)),
     "stored as REG_MULTI_SZ, more after its end"},
    {"BigEndianNumber", "BufferCount", Bytes(DWORD_BIG_ENDIAN, std::string("\x40\0\0\0", 4)),
     "stored as REG_DWORD_BIG_ENDIAN, not a number type"},
};

class ValueProblemTest : public ::testing::TestWithParam<ProblemCase> {};

// show's JSON names each value's problem; list marks the same values.
TEST_P(ValueProblemTest, IsNamedInShowAndMarkedInList)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetValue(ParametersPath('1'), GetParam().pszValue, GetParam().value.lType,
                               GetParam().value.abData);
    const std::string strJson = RunTool(platform, {"show", "-1", "--json"}).strOut;
    const std::size_t nValue = strJson.find(std::string("\"") + GetParam().pszValue + "\":{");
    ASSERT_NE(nValue, std::string::npos) << strJson;
    const std::string strProblem = GetParam().pszProblem == nullptr
                                       ? "\"problem\":null,"
                                       : std::string("\"problem\":\"") + GetParam().pszProblem + "\",";
    EXPECT_EQ(strJson.find("\"problem\":", nValue), strJson.find(strProblem, nValue)) << strJson;

    const std::string strList = RunTool(platform, {"list"}).strOut;
    EXPECT_EQ(strList.find("! not stored as a save stores it") != std::string::npos,
              GetParam().pszProblem != nullptr)
        << strList;
}

INSTANTIATE_TEST_SUITE_P(Console, ValueProblemTest, ::testing::ValuesIn(PROBLEMS),
                         [](const auto& info) { return std::string(info.param.pszName); });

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
    EXPECT_NE(text.strOut.find("\r\n5       error 5: message 5.\r\n"), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("\r\n2       9000!    32*          4096*!     4294967295!      \"\"*!\r\n"),
              std::string::npos)
        << text.strOut;
    EXPECT_NE(text.strOut.find("* not stored"), std::string::npos);
    EXPECT_NE(text.strOut.find("\r\nAdapter 2 fails a check:\r\n  Header Split Size out of range"),
              std::string::npos);
    EXPECT_EQ(text.strOut.find("Adapter 1 fails"), std::string::npos);
    for (const std::string& strLine : Lines(text.strOut))
        EXPECT_LE(strLine.size(), 79u) << strLine;
    EXPECT_NE(run.strOut.find("\"passesChecks\":true,\"failedCheck\":null}"), std::string::npos);
    EXPECT_NE(run.strOut.find("\"passesChecks\":false,\"failedCheck\":{\"id\":206,"), std::string::npos);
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

// A value not read as held is given as held: as its type and bytes, which
// a file in the ANSI code page carries for any type but a string's.
TEST_F(ConsoleShowTest, ExportGivesEveryValueAsHeld)
{
    const std::string strPath = ParametersPath('1');
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetValue(strPath, "MTUSize", VALUE_TYPE_BINARY, {0xdc, 0x05, 0, 0});
    platform.registry.SetValue(strPath, "BufferCount", DWORD_BIG_ENDIAN, {0x40, 0, 0, 0});
    platform.registry.RemoveValue(strPath, "BufferSize");
    platform.registry.SetValue(strPath, "HeaderSplitSize", QWORD, {0x80, 0, 0, 0, 0, 0, 0, 0});
    const Value name = Bytes(VALUE_TYPE_BINARY, std::string("NODE-0123456789A\0\xfe", 18));
    platform.registry.SetValue(strPath, "AdapterNodeName", name.lType, name.abData);
    const ToolRun run = Run({"export", "-1"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_EQ(run.strOut,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters]\r\n"
              "\"MTUSize\"=dword:000005dc\r\n"
              "\"BufferCount\"=hex(5):40,00,00,00\r\n"
              "\"BufferSize\"=dword:00001000\r\n"
              "\"HeaderSplitSize\"=hex(b):80,00,00,00,00,00,00,00\r\n"
              "\"AdapterNodeName\"=hex(3):4e,4f,44,45,2d,30,31,32,33,34,35,36,37,38,39,41,00,fe\r\n\r\n");
    EXPECT_EQ(run.strErr, "");
}

// A string the file cannot carry as held refuses the adapter, and says how
// to replace it.
TEST_F(ConsoleShowTest, ExportRefusesAStringItCannotGiveAsHeld)
{
    platform.registry.bHoldsUtf16 = true;
    StoreSampleAdapter(platform.registry, '1');
    const struct {
        const char* pszValue;
        MemoryRegistry::Value held;
        const char* pszHow;
    } cases[] = {
        {"AdapterNodeName", {VALUE_TYPE_SZ, Utf16Bytes(u"NODE-\u0416\u0416\u0416-0123456")},
         "is stored as REG_SZ with characters beyond the ANSI code page, which"},
        {"AdapterNodeName", {VALUE_TYPE_MULTI_SZ, Utf16Bytes(std::u16string(u"NODE-0123456789A\0B\0", 19))},
         "is stored as REG_MULTI_SZ of 40 bytes with more after its end, which"},
        // Read as one character and its terminator: the default stands in.
        {"BufferCount", {VALUE_TYPE_SZ, Utf16Bytes(u"@")}, "is stored as REG_SZ of 4 bytes, wrong size, which"},
    };
    for (const auto& c : cases) {
        StoreSampleAdapter(platform.registry, '1');
        platform.registry.SetValue(ParametersPath('1'), c.pszValue, c.held.lType, c.held.abData);
        const ToolRun run = Run({"export", "-1", "--out", "a.reg"});
        EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(platform.files.count("a.reg"), 0u);
        EXPECT_EQ(run.strErr, std::string("vtnetctl: ") + c.pszValue +
                                  " under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters " +
                                  c.pszHow + " a registry file in the ANSI code page cannot hold: replace it first, "
                                  "as in " + c.pszValue + "=... or 'vtnetctl reset -1 " + c.pszValue +
                                  "'. Nothing was exported.\r\n");
    }
}

// Text for people quotes a name so that no name looks like another.
TEST(ConsoleText, ANameIsQuotedWithItsQuotesBackslashesAndControlsEscaped)
{
    FakeConsolePlatform platform;
    platform.registry.isLeadByte = Cp932LeadByte;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "\"A\\B\x01\t\x7f\x83\x5c" "CDEFGHI");
    const ToolRun run = RunTool(platform, {"show", "-1"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_NE(run.strOut.find("\"\\\"A\\\\B\\x01\\x09\\x7F\x83\x5c" "CDEFGHI\""), std::string::npos) << run.strOut;
}

// A name held as bytes is no string: export gives it as its type and bytes,
// which reg import stores as they were, and show says how it is held.
TEST_F(ConsoleShowTest, ANameHeldAsBinaryIsGivenAsHeld)
{
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", VALUE_TYPE_BINARY,
                               {'N', 'O', 'D', 'E', '-', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 0});
    const ToolRun exported = Run({"export", "-1"});
    ASSERT_EQ(exported.nExit, EXIT_OK) << exported.strErr;
    EXPECT_NE(exported.strOut.find("\r\n\"AdapterNodeName\"=hex(3):4e,4f,44,45,2d,30,31,32,33,34,35,36,37,38,39,41,00\r\n"),
              std::string::npos)
        << exported.strOut;
    const ToolRun shown = Run({"show", "-1"});
    EXPECT_NE(shown.strOut.find("! AdapterNodeName: stored as REG_BINARY, not a string type\r\n"), std::string::npos)
        << shown.strOut;
}

// Under a double-byte code page a lead byte makes one character only with a
// trail byte: before any other byte, or at the end, it is a byte of its own,
// which text for people names as \xHH, and a quote after it is escaped.
TEST(ConsoleText, ALeadByteWithoutItsTrailByteIsNoCharacter)
{
    const struct {
        LeadByteTest isLeadByte;
        const char* pszStored;
        const char* pszShown;
    } cases[] = {
        {Cp932LeadByte, "NODE-0123\x81\"ABCDE", "\"NODE-0123\\x81\\\"ABCDE\""},
        {Cp932LeadByte, "NODE-0123\x81\\ABCDE", "\"NODE-0123\x81\\ABCDE\""},
        {Cp932LeadByte, "NODE-0123ABCDE\x81", "\"NODE-0123ABCDE\\x81\""},
        {Cp932LeadByte, "NODE-0123\x81\x1f", "\"NODE-0123\\x81\\x1F\""},
        {NoLeadByte, "NODE-0123\x81\"ABCDE", "\"NODE-0123\x81\\\"ABCDE\""},
    };
    for (const auto& c : cases) {
        FakeConsolePlatform platform;
        platform.registry.isLeadByte = c.isLeadByte;
        StoreSampleAdapter(platform.registry, '1');
        const std::string strStored = c.pszStored;
        std::vector<unsigned char> abName(strStored.begin(), strStored.end());
        abName.push_back(0);
        platform.registry.SetValue(ParametersPath('1'), "AdapterNodeName", VALUE_TYPE_BINARY, abName);
        const ToolRun run = RunTool(platform, {"show", "-1"});
        ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
        EXPECT_NE(run.strOut.find(std::string("AdapterNodeName  ") + c.pszShown + " !"), std::string::npos)
            << c.pszShown << "\n" << run.strOut;
    }
}

// A name read as text whose bytes hold a lead byte without its trail byte
// has no text form that an importer reads back: export refuses it.
TEST(ConsoleCodePage, ExportRefusesANameOfAByteThatIsNoCharacter)
{
    FakeConsolePlatform platform;
    platform.registry.isLeadByte = Cp932LeadByte;
    platform.lAnsiCodePage = 932;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "NODE-0123\x81\"ABCDE");
    const ToolRun refused = RunTool(platform, {"export", "-1"});
    EXPECT_EQ(refused.nExit, EXIT_OTHER_FAILURE);
    EXPECT_EQ(refused.strOut, "");
    EXPECT_EQ(refused.strErr, "vtnetctl: the node name holds the byte 0x81, which is no character of the ANSI code "
                              "page (932), and which a registry file cannot carry\r\n");
    platform.registry.isLeadByte = NoLeadByte;
    platform.lAnsiCodePage = FakeConsolePlatform::LATIN_1_CODE_PAGE;
    const ToolRun exported = RunTool(platform, {"export", "-1"});
    EXPECT_EQ(exported.nExit, EXIT_OK) << exported.strErr;
    EXPECT_NE(exported.strOut.find("\"AdapterNodeName\"=\"NODE-0123\x81\\\"ABCDE\""), std::string::npos)
        << exported.strOut;
}

TEST_F(ConsoleShowTest, ExportRefusesASetThatFailsTheChecks)
{
    const ToolRun run = Run({"export", "-2"});
    EXPECT_EQ(run.nExit, EXIT_CHECK_FAILED);
    EXPECT_EQ(run.strErr, "vtnetctl: Header Split Size out of range (must be at least 24 and < Buffer "
                          "Size): HeaderSplitSize 4294967295 (stored) must be 0, or 24 to 4095 with "
                          "BufferSize 4096 (default). Set valid values before exporting them.\r\n");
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

namespace {

// Output cut short, as by a full disk, is a failure whatever the command:
// exit 1 and one line with the system's code, never a success.
TEST(ConsoleOutput, AFailedWriteOfTheOutputIsExitOne)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    platform.lOutFailure = 112;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", "-1"}, {"export", "-1"}, {"list", "--json"}, {"--help"}, {"--version"}}) {
        const ToolRun run = RunTool(platform, args);
        EXPECT_EQ(run.nExit, EXIT_OTHER_FAILURE) << args[0];
        EXPECT_EQ(run.strErr, "vtnetctl: cannot write the output: error 112: message 112.\r\n") << args[0];
    }
    platform.files["-"] = R"({"adapter": "1"})";
    const ToolRun dsc = RunTool(platform, {"dsc", "get"});
    EXPECT_EQ(dsc.nExit, EXIT_OTHER_FAILURE);
    EXPECT_EQ(dsc.strErr, "{\"error\":\"cannot write the output: error 112: message 112.\"}\r\n");
}

}  // namespace

namespace {

struct EscapeCase {
    const char* pszName;
    std::string strName;      // as stored, in the code page
    std::string strExported;  // between the quotes of its line
    LeadByteTest isLeadByte;
};

// Characters are escaped, not bytes: under 932 the trail byte 5C of ソ and
// 表 is part of the character; under 1252 the same byte is a backslash.
const std::string EIGHT_SO = "\x83\x5c\x83\x5c\x83\x5c\x83\x5c\x83\x5c\x83\x5c\x83\x5c\x83\x5c";

const EscapeCase ESCAPES[] = {
    {"TrailBackslashUnder932", EIGHT_SO, EIGHT_SO, Cp932LeadByte},
    {"MixedUnder932", "\x95\x5c" "\"A\\B\x83\x5c" "01234567", "\x95\x5c" "\\\"A\\\\B\x83\x5c" "01234567", Cp932LeadByte},
    {"SameBytesUnder1252", "\x83\x5c\x83\x5c" "0123456789AB", "\x83\\\\\x83\\\\" "0123456789AB", NoLeadByte},
};

class RegFileEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(RegFileEscapeTest, EscapesCharactersOfTheCodePage)
{
    const EscapeCase& c = GetParam();
    FakeConsolePlatform platform;
    platform.registry.isLeadByte = c.isLeadByte;
    StoreSampleAdapter(platform.registry, '1');
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", c.strName);
    const ToolRun run = RunTool(platform, {"export", "-1"});
    ASSERT_EQ(run.nExit, EXIT_OK) << run.strErr;
    EXPECT_NE(run.strOut.find("\r\n\"AdapterNodeName\"=\"" + c.strExported + "\"\r\n"), std::string::npos)
        << run.strOut;
}

INSTANTIATE_TEST_SUITE_P(Console, RegFileEscapeTest, ::testing::ValuesIn(ESCAPES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A lead byte joins the backslash after it: as an adapter it is refused as a
// backslash is, before anything is opened, on the command line and in "Bind".
TEST(ConsoleCodePage, ALeadByteNamesNoAdapter)
{
    FakeConsolePlatform platform;
    platform.registry.isLeadByte = Cp932LeadByte;
    const ToolRun named = RunTool(platform, {"show", "-\x83"});
    EXPECT_EQ(named.nExit, EXIT_USAGE);
    EXPECT_NE(named.strErr.find("byte 0x83 cannot name an adapter"), std::string::npos) << named.strErr;
    EXPECT_EQ(RunTool(platform, {"export", "-1", "--as", "\xE0"}).nExit, EXIT_USAGE);
    platform.registry.SetValue(LINKAGE_PATH_TEXT, "Bind", 7, BindData('\x83'));
    const ToolRun bound = RunTool(platform, {"show"});
    EXPECT_EQ(bound.nExit, EXIT_NOT_READABLE);
    EXPECT_NE(bound.strErr.find(": error 13: "), std::string::npos) << bound.strErr;
    EXPECT_EQ(platform.registry.OpenAttempts(), (std::vector<std::string>{LINKAGE_PATH_TEXT}));
}

}  // namespace
