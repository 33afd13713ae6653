// The desired-state file in each form Windows writes it: UTF-8 with or
// without a byte-order mark, UTF-16 in either byte order with one. UTF-16 is
// converted exactly, placed by characters, and held to the limit as UTF-8.
#include "desired/file_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

using namespace std::string_literals;

enum class Order { Little, Big };

// The units in that byte order, without a mark.
std::string Units(const std::u16string& strText, Order order)
{
    std::string strBytes;
    for (char16_t wch : strText) {
        const char chHigh = static_cast<char>(wch >> 8);
        const char chLow = static_cast<char>(wch & 0xFF);
        strBytes += order == Order::Little ? std::string{chLow, chHigh} : std::string{chHigh, chLow};
    }
    return strBytes;
}

std::string WithMark(const std::u16string& strText, Order order)
{
    return Units(u"\uFEFF" + strText, order);
}

// A file's bytes parsed in an allocation of their own, beside the room for
// its text.
struct Parsed {
    std::vector<char> acBytes;
    std::vector<char> acRoom;
    DesiredFile file;
    FileError error;
    bool bParsed;
};

Parsed Parse(const std::string& strBytes, DesiredParser parse = ParseDesiredFile)
{
    Parsed parsed{std::vector<char>(strBytes.begin(), strBytes.end()), std::vector<char>(DESIRED_TEXT_ROOM), {},
                  {}, false};
    parsed.bParsed = ParseFileBytes(parsed.acBytes.data(), parsed.acBytes.size(), parsed.acRoom.data(), parse,
                                    &parsed.file, &parsed.error);
    return parsed;
}

std::string NodeName(const Parsed& parsed)
{
    const DesiredAdapter& adapter = parsed.file.adapters[0];
    return adapter.abGiven[NODE_NAME_INDEX] ? std::string(adapter.pchNodeName, adapter.nNodeNameBytes) : "";
}

// One document, with CRLF line ends as PowerShell writes them, a name beyond
// ASCII, beyond the Basic Multilingual Plane and escaped, in each form.
const std::u16string DOCUMENT =
    u"{\r\n  \"adapters\": [\r\n    {\"adapter\": \"3\", \"MTUSize\": 9000,\r\n"
    u"     \"AdapterNodeName\": \"Caf\u00e9 \u20ac\U0001F600\\u00e9\"}\r\n  ]\r\n}\r\n";
const std::string DOCUMENT_UTF8 =
    "{\r\n  \"adapters\": [\r\n    {\"adapter\": \"3\", \"MTUSize\": 9000,\r\n"
    "     \"AdapterNodeName\": \"Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\\u00e9\"}\r\n  ]\r\n}\r\n";
const std::string NODE_NAME_UTF8 = "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9";

struct FormCase {
    const char* pszName;
    std::string strBytes;
};

const FormCase FORMS[] = {
    {"Utf8", DOCUMENT_UTF8},
    {"Utf8WithMark", "\xEF\xBB\xBF" + DOCUMENT_UTF8},
    {"Utf16LittleEndianWithMark", WithMark(DOCUMENT, Order::Little)},
    {"Utf16BigEndianWithMark", WithMark(DOCUMENT, Order::Big)},
};

class FileFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(FileFormTest, GivesTheSameModel)
{
    const Parsed parsed = Parse(GetParam().strBytes);
    ASSERT_TRUE(parsed.bParsed) << parsed.error.acText;
    ASSERT_EQ(parsed.file.nAdapters, 1u);
    EXPECT_EQ(parsed.file.adapters[0].cAdapter, '3');
    EXPECT_TRUE(parsed.file.adapters[0].abGiven[0]);
    EXPECT_EQ(parsed.file.adapters[0].alNumbers[0], 9000u);
    EXPECT_EQ(NodeName(parsed), NODE_NAME_UTF8);
}

INSTANTIATE_TEST_SUITE_P(FileText, FileFormTest, ::testing::ValuesIn(FORMS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(FileText, InstanceIsReadInUtf16Too)
{
    const Parsed parsed = Parse(WithMark(u"{\"adapter\": \"2\", \"AdapterNodeName\": \"\u00e9\"}", Order::Big),
                                ParseDesiredInstance);
    ASSERT_TRUE(parsed.bParsed) << parsed.error.acText;
    EXPECT_EQ(parsed.file.adapters[0].cAdapter, '2');
    EXPECT_EQ(NodeName(parsed), "\xC3\xA9");
}

struct Utf16ConversionCase {
    const char* pszName;
    std::u16string strText;
    std::string strUtf8;
};

const Utf16ConversionCase CONVERSIONS[] = {
    {"Ascii", u"{ }\n", "{ }\n"},
    {"Nul", u"a\0b"s, "a\0b"s},
    {"TwoBytes", u"\u00e9\u07ff", "\xC3\xA9\xDF\xBF"},
    {"ThreeBytes", u"\u0800\u20ac\uffff", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
    {"FirstBeyondTheBasicPlane", u"\U00010000", "\xF0\x90\x80\x80"},
    {"Emoji", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"Last", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    {"AMarkWithinIsKept", u"a\uFEFF", "a\xEF\xBB\xBF"},
};

class Utf16ConversionTest : public ::testing::TestWithParam<Utf16ConversionCase> {};

TEST_P(Utf16ConversionTest, IsExactInEitherByteOrder)
{
    for (Order order : {Order::Little, Order::Big}) {
        const std::string strUnits = Units(GetParam().strText, order);
        std::vector<char> acText(GetParam().strUtf8.size());
        std::size_t nBytes = 99;
        FileError error{};
        ASSERT_TRUE(Utf16ToUtf8(reinterpret_cast<const unsigned char*>(strUnits.data()), strUnits.size(),
                                order == Order::Big, acText.data(), acText.size(), &nBytes, &error))
            << error.acText;
        EXPECT_EQ(std::string(acText.data(), nBytes), GetParam().strUtf8);
    }
}

INSTANTIATE_TEST_SUITE_P(FileText, Utf16ConversionTest, ::testing::ValuesIn(CONVERSIONS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(FileText, TextBeyondTheRoomGivesTheRoomFull)
{
    const std::string strUnits = Units(u"ab\u20ac", Order::Little);
    char acText[4];
    std::size_t nBytes = 0;
    FileError error{};
    ASSERT_TRUE(Utf16ToUtf8(reinterpret_cast<const unsigned char*>(strUnits.data()), strUnits.size(), false,
                            acText, sizeof acText, &nBytes, &error));
    EXPECT_EQ(nBytes, sizeof acText);
}

struct RefusalCase {
    const char* pszName;
    std::string strBytes;
    std::size_t nLine;  // 0: the file's own fault, without a place
    std::size_t nColumn;
    std::string strText;  // the start of the message, its place included
};

// An adapter whose name holds what is given, on line 2 from column 22.
std::u16string Named(const std::u16string& strName)
{
    return u"{\"adapters\": [{\"adapter\": \"1\",\n \"AdapterNodeName\": \"" + strName + u"\"}]}";
}

const RefusalCase REFUSALS[] = {
    {"UnpairedHighSurrogate", WithMark(Named(u"ab\xD800" u"c"), Order::Little), 2, 24,
     "line 2, column 24: expected UTF-16 text, found an unpaired surrogate"},
    {"UnpairedLowSurrogate", WithMark(Named(u"\U0001F600\xDC00"), Order::Big), 2, 23,
     "line 2, column 23: expected UTF-16 text, found an unpaired surrogate"},
    {"HighSurrogateLast", WithMark(u"{\"adapters\": \xD83D", Order::Little), 1, 14,
     "line 1, column 14: expected UTF-16 text, found an unpaired surrogate"},
    {"HalfACharacterLast", WithMark(u"{}\r\n", Order::Little) + "\n", 2, 1,
     "line 2, column 1: expected UTF-16 text, found half a character at the end of the file"},
    // The name before the fault takes 8 characters and 12 bytes of UTF-8 as
    // written, which the parse decodes over into 9: the column counts the
    // characters as written.
    {"ParseErrorInCharacters",
     WithMark(u"{\"adapters\": [{\"adapter\": \"1\", \"AdapterNodeName\": \"\u00e9\U0001F600\\u20ac\", "
              u"\"MTUSize\": 1.5}]}",
              Order::Little),
     1, 74, "line 1, column 74 (adapters[0].MTUSize): expected an integer from 0 to 4294967295, found 1.5"},
    {"ParseErrorOnTheNextLine", WithMark(Named(u"\u20ac\u20ac") + u"\n x", Order::Big), 3, 2,
     "line 3, column 2: expected the end of the file after the root object, found 'x'"},
    {"SecondMark", WithMark(u"\uFEFF{}", Order::Big), 1, 1, "line 1, column 1: expected a value, found byte 0xef"},
    {"NulInUtf16", WithMark(u"\0{}"s, Order::Little), 1, 1, "line 1, column 1: expected an object, found byte 0x00"},
    {"Utf16LittleEndianWithoutMark", Units(u"{\"adapters\": []}", Order::Little), 0, 0,
     "expected UTF-8, or UTF-16 with a byte-order mark, found a file that looks like UTF-16 without one"},
    {"Utf16BigEndianWithoutMark", Units(u" {}", Order::Big), 0, 0,
     "expected UTF-8, or UTF-16 with a byte-order mark, found a file that looks like UTF-16 without one"},
    {"NulInTheFirstBytes", "{\n\0"s, 0, 0, "expected UTF-8, or UTF-16 with a byte-order mark"},
};

class FileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FileRefusalTest, IsPlacedInCharacters)
{
    const Parsed parsed = Parse(GetParam().strBytes);
    ASSERT_FALSE(parsed.bParsed);
    EXPECT_EQ(parsed.error.nLine, GetParam().nLine);
    EXPECT_EQ(parsed.error.nColumn, GetParam().nColumn);
    EXPECT_EQ(std::string(parsed.error.acText).substr(0, GetParam().strText.size()), GetParam().strText);
}

INSTANTIATE_TEST_SUITE_P(FileText, FileRefusalTest, ::testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST(FileText, WithoutMarkSaysHowToSaveIt)
{
    const Parsed parsed = Parse(Units(u"{}", Order::Little));
    ASSERT_FALSE(parsed.bParsed);
    EXPECT_NE(std::string(parsed.error.acText).find("save it as UTF-8 or with a byte-order mark"),
              std::string::npos)
        << parsed.error.acText;
}

// The text that takes the limit to the byte after a mark, which counts as
// UTF-8's three bytes, as in a UTF-8 file.
constexpr std::size_t LARGEST_TEXT = DESIRED_FILE_MAX_BYTES - UTF8_MARK_BYTES;

// A text of nBytes in UTF-8, then the characters given.
std::u16string TextOf(std::size_t nBytes, const std::u16string& strMore)
{
    std::u16string strText = u"{\"adapters\": [{\"adapter\": \"1\"}]}";
    strText.resize(nBytes, u' ');
    return strText + strMore;
}

TEST(FileText, LimitIsOnTheUtf8Text)
{
    const std::string strLargest = WithMark(TextOf(LARGEST_TEXT, u""), Order::Little);
    ASSERT_GT(strLargest.size(), DESIRED_FILE_MAX_BYTES);
    EXPECT_TRUE(Parse(strLargest).bParsed);
    // One character more, of one to three bytes.
    for (const char16_t* pwszMore : {u" ", u"\u00e9", u"\u20ac"}) {
        const Parsed parsed = Parse(WithMark(TextOf(LARGEST_TEXT, pwszMore), Order::Big));
        ASSERT_FALSE(parsed.bParsed);
        EXPECT_EQ(parsed.error.nLine, 0u);
        EXPECT_STREQ(parsed.error.acText, "expected a file of at most 1048576 bytes, found a larger one");
    }
    // Characters of three UTF-8 bytes take two in UTF-16: a file smaller than
    // the limit whose text is larger.
    const std::string strWide = WithMark(TextOf(32, std::u16string(DESIRED_FILE_MAX_BYTES / 3, u'\u20ac')),
                                         Order::Little);
    ASSERT_LT(strWide.size(), DESIRED_FILE_MAX_BYTES);
    EXPECT_FALSE(Parse(strWide).bParsed);
}

// test and dsc as the tool runs them: a file read into a room that holds the
// largest UTF-16 file and tells a larger one.
TEST(FileText, ToolReadsUtf16FilesAndInstances)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    platform.files["utf8.json"] = R"({"adapters": [{"adapter": "1", "MTUSize": 9000}]})";
    platform.files["utf16.json"] = WithMark(u"{\"adapters\": [{\"adapter\": \"1\", \"MTUSize\": 9000}]}\r\n",
                                            Order::Little);
    const ToolRun utf8 = RunTool(platform, {"test", "utf8.json"});
    const ToolRun utf16 = RunTool(platform, {"test", "utf16.json"});
    EXPECT_EQ(utf8.nExit, EXIT_DIFFERS) << utf8.strErr;
    EXPECT_EQ(utf16.nExit, utf8.nExit) << utf16.strErr;
    EXPECT_EQ(utf16.strOut, utf8.strOut);

    platform.files["largest.json"] = WithMark(TextOf(LARGEST_TEXT, u""), Order::Big);
    const ToolRun largest = RunTool(platform, {"test", "largest.json"});
    EXPECT_EQ(largest.nExit, EXIT_OK) << largest.strErr;
    platform.files["larger.json"] = WithMark(TextOf(LARGEST_TEXT + 1, u""), Order::Big);
    const ToolRun larger = RunTool(platform, {"test", "larger.json"});
    EXPECT_EQ(larger.nExit, EXIT_USAGE);
    EXPECT_EQ(larger.strErr, "vtnetctl: larger.json: expected a file of at most 1048576 bytes, found a larger one\r\n");

    platform.files["bare.json"] = Units(u"{\"adapters\": [{\"adapter\": \"1\"}]}", Order::Little);
    const ToolRun bare = RunTool(platform, {"apply", "bare.json"});
    EXPECT_EQ(bare.nExit, EXIT_USAGE);
    EXPECT_EQ(bare.strErr.rfind("vtnetctl: bare.json: expected UTF-8, or UTF-16 with a byte-order mark", 0), 0u)
        << bare.strErr;
    EXPECT_TRUE(platform.registry.Writes().empty());

    platform.files["-"] = WithMark(u"{\"adapter\": \"1\", \"MTUSize\": 9000}", Order::Little);
    const ToolRun dsc16 = RunTool(platform, {"dsc", "test"});
    platform.files["-"] = R"({"adapter": "1", "MTUSize": 9000})";
    const ToolRun dsc8 = RunTool(platform, {"dsc", "test"});
    EXPECT_EQ(dsc16.nExit, EXIT_OK) << dsc16.strErr;
    EXPECT_EQ(dsc16.strOut, dsc8.strOut);
}

}  // namespace
