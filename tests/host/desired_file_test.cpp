// The desired-state file: what each adapter should hold, read strictly, and
// every refusal placed by line, column and path.
#include "desired/desired_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A file parsed from a buffer of its own, which node names point into.
struct Parsed {
    std::vector<char> acText;
    DesiredFile file;
    FileError error;
    bool bParsed;
};

Parsed Parse(const std::string& strText)
{
    Parsed parsed{std::vector<char>(strText.begin(), strText.end()), {}, {}, false};
    parsed.bParsed = ParseDesiredFile(parsed.acText.data(), parsed.acText.size(), &parsed.file,
                                      &parsed.error);
    return parsed;
}

constexpr int64_t NOT_GIVEN = -1;

struct ExpectedAdapter {
    char cAdapter;
    int64_t allNumbers[NUMERIC_PARAMETER_COUNT];  // NOT_GIVEN where absent
    std::optional<std::string> nodeName;
};

struct ValidCase {
    const char* pszName;
    std::string strText;
    std::vector<ExpectedAdapter> adapters;
};

const ValidCase VALID_FILES[] = {
    {"TwoAdapters",
     R"({
  "adapters": [
    {"adapter": "1", "MTUSize": 9000, "BufferSize": 4096, "AdapterNodeName": "VTR4150-ADAPT-01"},
    {"adapter": "2", "MTUSize": 1500}
  ]
})",
     {{'1', {9000, NOT_GIVEN, 4096, NOT_GIVEN}, "VTR4150-ADAPT-01"},
      {'2', {1500, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"ByteOrderMarkAndNoAdapters", "\xEF\xBB\xBF{\"adapters\": []}", {}},
    {"SchemaMemberIgnored",
     R"({"$schema": "./vtnetctl.desired-state.schema.json", "adapters": [{"adapter": "1", "MTUSize": 9000}]})",
     {{'1', {9000, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"SchemaMemberAfterAdapters", R"({"adapters": [{"adapter": "2"}], "$schema": "\u0000 any text"})",
     {{'2', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"IntegerAdapter", R"({"adapters": [{"adapter": 7}]})",
     {{'7', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"AllFiveAndTheLimits",
     R"({"adapters": [{"AdapterNodeName": "", "HeaderSplitSize": 0, "BufferSize": 4294967295,
                       "BufferCount": 32, "MTUSize": 65280, "adapter": "9"}]})",
     {{'9', {65280, 32, 4294967295, 0}, ""}}},
    {"WhitespaceAndLineBreaks", "\r\n\t {\r\n \"adapters\" :\n[ \t{ \"adapter\" : \"3\" }\n ]\n}\n\n ",
     {{'3', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"EscapesDecodeToUtf8",
     R"({"adapters": [{"adapter": "4", "AdapterNodeName": "caf\u00e9 \u20AC \ud83d\ude00 \"\\\/\b\f\n\r\t"}]})",
     {{'4', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN},
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \"\\/\b\f\n\r\t"}}},
    {"RawUtf8Kept", "{\"adapters\": [{\"adapter\": \"5\", \"AdapterNodeName\": \"N\xC5\x8D" "de\"}]}",
     {{'5', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, "N\xC5\x8D" "de"}}},
    {"NulInName", R"({"adapters": [{"adapter": "6", "AdapterNodeName": "a\u0000b"}]})",
     {{'6', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, "a\0b"s}}},
    {"LongNameNotCut",
     R"({"adapters": [{"adapter": "8", "AdapterNodeName": ")" + std::string(200, 'n') + R"("}]})",
     {{'8', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::string(200, 'n')}}},
    {"EveryAdapterBesideOne",
     R"({"adapters": [{"adapter": "2", "MTUSize": 3000}, {"adapter": "*", "MTUSize": 9000, "AdapterNodeName": ""}]})",
     {{'2', {3000, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'*', {9000, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, ""}}},
    {"EveryAdapterAlone", R"({"adapters": [{"adapter": "*"}]})",
     {{'*', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
    {"AllNineInFileOrder",
     R"({"adapters": [{"adapter": "9"}, {"adapter": "1"}, {"adapter": "8"}, {"adapter": "2"},
                      {"adapter": "7"}, {"adapter": "3"}, {"adapter": "6"}, {"adapter": "4"},
                      {"adapter": "5"}]})",
     {{'9', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'1', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'8', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'2', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'7', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'3', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'6', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'4', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt},
      {'5', {NOT_GIVEN, NOT_GIVEN, NOT_GIVEN, NOT_GIVEN}, std::nullopt}}},
};

class ValidFileTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidFileTest, GivesTheModel)
{
    const Parsed parsed = Parse(GetParam().strText);
    ASSERT_TRUE(parsed.bParsed) << parsed.error.acText;
    ASSERT_EQ(parsed.file.nAdapters, GetParam().adapters.size());
    for (std::size_t i = 0; i < parsed.file.nAdapters; ++i) {
        const DesiredAdapter& adapter = parsed.file.adapters[i];
        const ExpectedAdapter& expected = GetParam().adapters[i];
        EXPECT_EQ(adapter.cAdapter, expected.cAdapter) << i;
        for (std::size_t n = 0; n < NUMERIC_PARAMETER_COUNT; ++n) {
            EXPECT_EQ(adapter.abGiven[n], expected.allNumbers[n] != NOT_GIVEN) << i << ' ' << n;
            EXPECT_EQ(adapter.alNumbers[n], expected.allNumbers[n] != NOT_GIVEN ? expected.allNumbers[n] : 0)
                << i << ' ' << n;
        }
        ASSERT_EQ(adapter.abGiven[NODE_NAME_INDEX], expected.nodeName.has_value()) << i;
        if (!expected.nodeName)
            continue;
        EXPECT_EQ(std::string(adapter.pchNodeName, adapter.nNodeNameBytes), *expected.nodeName) << i;
        EXPECT_EQ(adapter.bNodeNameHasNul, expected.nodeName->find('\0') != std::string::npos) << i;
        // Decoded in place, within the caller's buffer.
        EXPECT_GE(adapter.pchNodeName, parsed.acText.data());
        EXPECT_LE(adapter.pchNodeName + adapter.nNodeNameBytes, parsed.acText.data() + parsed.acText.size());
    }
}

INSTANTIATE_TEST_SUITE_P(DesiredFile, ValidFileTest, ::testing::ValuesIn(VALID_FILES),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct InvalidCase {
    const char* pszName;
    std::string strText;
    std::size_t nLine;
    std::size_t nColumn;
    const char* pszPath;      // nullptr: the root object's own error
    const char* pszExpected;  // the start of what follows "expected "
    std::string strFound;     // the start of what follows ", found "
};

// An adapter object around the members given, on line 1 from column 15.
std::string Adapter(const char* pszMembers)
{
    return R"({"adapters": [{)" + std::string(pszMembers) + "}]}";
}

const InvalidCase INVALID_FILES[] = {
    {"Empty", "", 1, 1, nullptr, "an object", "the end of the file"},
    {"ByteOrderMarkNotCounted", "\xEF\xBB\xBF  ", 1, 3, nullptr, "an object", "the end of the file"},
    {"RootArray", "\n []", 2, 2, nullptr, "an object", "an array"},
    {"RootString", R"("adapters")", 1, 1, nullptr, "an object", R"("adapters")"},
    {"NoAdapters", "{}", 1, 2, nullptr, R"(the member "adapters")", "the end of the object"},
    {"UnknownRootMember", R"({"adapters": [], "version": 1})", 1, 18, nullptr, R"("adapters")",
     R"("version")"},
    {"AdaptersTwice", R"({"adapters": [], "adapters": []})", 1, 18, nullptr, "each name once",
     R"("adapters" again)"},
    {"UnknownRootMemberNamesSchema", R"({"schema": "x", "adapters": []})", 1, 2, nullptr,
     R"("adapters" or "$schema")", R"("schema")"},
    {"SchemaNotString", R"({"$schema": {"$ref": "x"}, "adapters": []})", 1, 13, "$schema", "a string",
     "an object"},
    {"SchemaTwice", R"({"$schema": "a", "adapters": [], "$schema": "a"})", 1, 34, nullptr, "each name once",
     R"("$schema" again)"},
    {"SchemaOnly", R"({"$schema": "a"})", 1, 16, nullptr, R"(the member "adapters")",
     "the end of the object"},
    {"AdaptersNotArray", R"({"adapters": {}})", 1, 14, "adapters", "an array", "an object"},
    {"AdapterNotObject", R"({"adapters": [{"adapter": "1"}, "2"])", 1, 33, "adapters[1]", "an object",
     R"("2")"},
    {"NoAdapter", Adapter(R"("MTUSize": 1)"), 1, 28, "adapters[0]", R"(the member "adapter")",
     "the end of the object"},
    {"UnknownMember", "{\"adapters\": [\r\n  {\"adapter\": \"1\", \"MTU\": 1500}]}", 2, 20,
     "adapters[0]",
     R"("adapter" or a value name (MTUSize, BufferCount, BufferSize, HeaderSplitSize, AdapterNodeName))",
     R"("MTU")"},
    {"NameCaseMatters", Adapter(R"("adapter": "1", "mtusize": 1)"), 1, 32, "adapters[0]",
     R"("adapter" or a value name)", R"("mtusize")"},
    {"LongNameShownCut", Adapter(("\"\xC3\xA9" + std::string(40, 'x') + "\": 1").c_str()), 1, 16,
     "adapters[0]", R"("adapter" or a value name)", "\"??" + std::string(30, 'x') + "...\""},
    {"MemberTwice", Adapter(R"("adapter": "1", "MTUSize": 1, "MTUSize": 2)"), 1, 46, "adapters[0]",
     "each name once", R"("MTUSize" again)"},
    {"AdapterTwice", Adapter(R"("adapter": "1", "adapter": "2")"), 1, 32, "adapters[0]",
     "each name once", R"("adapter" again)"},
    {"SameAdapterTwice",
     "{\"adapters\": [{\"adapter\": \"2\", \"AdapterNodeName\": \"a\\nb\"},\n {\"adapter\": 2}]}", 2, 14,
     "adapters[1].adapter", "each adapter once", "2, already given in adapters[0]"},
    {"EveryAdapterTwice", R"({"adapters": [{"adapter": "*"}, {"adapter": "1"}, {"adapter": "*", "MTUSize": 1}]})",
     1, 63, "adapters[2].adapter", "each adapter once", R"("*", already given in adapters[0])"},
    {"TenthAdapterIsAgain",
     R"({"adapters": [{"adapter": 1}, {"adapter": 2}, {"adapter": 3}, {"adapter": 4}, {"adapter": 5},
{"adapter": 6}, {"adapter": 7}, {"adapter": 8}, {"adapter": 9}, {"adapter": 1}]})",
     2, 77, "adapters[9].adapter", "each adapter once", "1, already given in adapters[0]"},
    {"ElevenAdapters",
     R"({"adapters": [{"adapter": 1}, {"adapter": 2}, {"adapter": 3}, {"adapter": 4}, {"adapter": 5},
{"adapter": 6}, {"adapter": 7}, {"adapter": 8}, {"adapter": 9}, {"adapter": "*"}, {"adapter": 1}]})",
     2, 83, "adapters[10]", R"(at most 10 adapters, 1 to 9 and "*")", "more"},
    {"EveryAdapterUnquoted", Adapter(R"("adapter": *)"), 1, 27, "adapters[0].adapter", "a value", "'*'"},
    {"TwoStars", Adapter(R"("adapter": "**")"), 1, 27, "adapters[0].adapter",
     R"(an adapter "1" to "9", or "*" for every one)", R"("**")"},
    {"AdapterZero", Adapter(R"("adapter": "0")"), 1, 27, "adapters[0].adapter",
     R"(an adapter "1" to "9")", R"("0")"},
    {"AdapterOfTwoCharacters", Adapter(R"("adapter": "10")"), 1, 27, "adapters[0].adapter",
     R"(an adapter "1" to "9")", R"("10")"},
    {"AdapterFraction", Adapter(R"("adapter": 1.0)"), 1, 27, "adapters[0].adapter",
     R"(an adapter "1" to "9")", "1.0"},
    {"Fraction", Adapter(R"("adapter": "1", "MTUSize": 1.5)"), 1, 43, "adapters[0].MTUSize",
     "an integer from 0 to 4294967295", "1.5"},
    {"FractionOfZero", Adapter(R"("adapter": "1", "BufferCount": 1.0)"), 1, 47,
     "adapters[0].BufferCount", "an integer from 0 to 4294967295", "1.0"},
    {"Exponent", Adapter(R"("adapter": "1", "BufferSize": 1e3)"), 1, 46, "adapters[0].BufferSize",
     "an integer from 0 to 4294967295", "1e3"},
    {"Negative", Adapter(R"("adapter": "1", "HeaderSplitSize": -1)"), 1, 51,
     "adapters[0].HeaderSplitSize", "an integer from 0 to 4294967295", "-1"},
    {"MinusZero", Adapter(R"("adapter": "1", "MTUSize": -0)"), 1, 43, "adapters[0].MTUSize",
     "an integer from 0 to 4294967295", "-0"},
    {"AboveLargest", Adapter(R"("adapter": "1", "MTUSize": 4294967296)"), 1, 43,
     "adapters[0].MTUSize", "an integer from 0 to 4294967295", "4294967296"},
    {"BeyondDouble", Adapter(R"("adapter": "1", "MTUSize": 1e400)"), 1, 43, "adapters[0].MTUSize",
     "an integer from 0 to 4294967295", "1e400"},
    {"StringForNumber", Adapter(R"("adapter": "1", "MTUSize": "9000")"), 1, 43,
     "adapters[0].MTUSize", "an integer", R"("9000")"},
    {"NullForNumber", Adapter(R"("adapter": "1", "MTUSize": null)"), 1, 43, "adapters[0].MTUSize",
     "an integer", "null"},
    {"BoolForNumber", Adapter(R"("adapter": "1", "MTUSize": true)"), 1, 43, "adapters[0].MTUSize",
     "an integer", "true"},
    {"ArrayForNumber", Adapter(R"("adapter": "1", "MTUSize": [[1]])"), 1, 43,
     "adapters[0].MTUSize", "an integer", "an array"},
    {"ObjectForNumber", Adapter(R"("adapter": "1", "MTUSize": {"value": 1})"), 1, 43,
     "adapters[0].MTUSize", "an integer", "an object"},
    {"NumberForName", Adapter(R"("adapter": "1", "AdapterNodeName": 5)"), 1, 51,
     "adapters[0].AdapterNodeName", "a string", "5"},
    {"DeepNesting", R"({"adapters": )" + std::string(100000, '['), 1, 15, "adapters[0]",
     "an object", "an array"},
    {"UnpairedLowSurrogate", Adapter(R"("adapter": "1", "AdapterNodeName": "a\udc00")"), 1, 51,
     "adapters[0].AdapterNodeName", "UTF-8 text", "an unpaired surrogate escape"},
    {"UnpairedHighSurrogate", Adapter(R"("adapter": "1", "AdapterNodeName": "a\ud800b")"), 1, 53,
     "adapters[0].AdapterNodeName", R"(\uDC00 to \uDFFF after \uD800 to \uDBFF)", R"(\ud800b)"},
    {"EscapeNotHex", Adapter(R"("adapter": "1", "AdapterNodeName": "\u12G4")"), 1, 52,
     "adapters[0].AdapterNodeName", R"(four hexadecimal digits after \u)", R"(\u12G4)"},
    {"UnknownEscape", Adapter(R"("adapter": "1", "AdapterNodeName": "a\x")"), 1, 53,
     "adapters[0].AdapterNodeName", "one of the escapes", R"(\x)"},
    {"RawControlCharacter", Adapter("\"adapter\": \"1\", \"AdapterNodeName\": \"a\tb\""), 1, 53,
     "adapters[0].AdapterNodeName", "a control character written as an escape", "byte 0x09"},
    {"InvalidUtf8", Adapter("\"adapter\": \"1\", \"AdapterNodeName\": \"ab\xC3(\""), 1, 54,
     "adapters[0].AdapterNodeName", "UTF-8 text", "an invalid byte sequence"},
    {"EncodedSurrogate", Adapter("\"adapter\": \"1\", \"AdapterNodeName\": \"\xED\xA0\x80\""), 1, 52,
     "adapters[0].AdapterNodeName", "UTF-8 text", "an invalid byte sequence"},
    {"EndsInsideCharacter", "{\"adapters\": [{\"adapter\": \"1\", \"AdapterNodeName\": \"ab\xE2\x82",
     1, 54, "adapters[0].AdapterNodeName", "UTF-8 text", "an invalid byte sequence"},
    {"ByteOutsideString", "{\"adapters\": [] \xFF}", 1, 17, nullptr, "',' or '}'", "byte 0xff"},
    {"UnclosedString", R"({"adapters)", 1, 11, nullptr, R"('"' closing the string)",
     "the end of the file"},
    {"MissingColon", R"({"adapters" []})", 1, 13, "adapters", "':'", "'['"},
    {"MissingCommaInArray", R"({"adapters": [{"adapter": "1"} {"adapter": "2"}]})", 1, 32,
     "adapters", "',' or ']'", "'{'"},
    {"MissingCommaInObject", Adapter(R"("adapter": "1" "MTUSize": 1)"), 1, 31, "adapters[0]",
     "',' or '}'", "'\"'"},
    {"TrailingComma", R"({"adapters": [],})", 1, 17, nullptr, "a name in double quotes", "'}'"},
    {"BadLiteral", Adapter(R"("adapter": "1", "MTUSize": nul})"), 1, 46, "adapters[0].MTUSize",
     "a value", "'}'"},
    {"MissingFraction", Adapter(R"("adapter": "1", "MTUSize": 1.})"), 1, 45, "adapters[0].MTUSize",
     "digits after '.'", "'}'"},
    {"TrailingText", "{\"adapters\": []}\n x", 2, 2, nullptr,
     "the end of the file after the root object", "'x'"},
    {"TrailingNul", "{\"adapters\": []}\0"s, 1, 17, nullptr, "the end of the file after the root object",
     "byte 0x00"},
    {"SecondRoot", R"({"adapters": []} {})", 1, 18, nullptr, "the end of the file", "'{'"},
};

class InvalidFileTest : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidFileTest, IsPlacedAndSaysWhatWasExpected)
{
    const InvalidCase& invalid = GetParam();
    const Parsed parsed = Parse(invalid.strText);
    ASSERT_FALSE(parsed.bParsed);
    EXPECT_EQ(parsed.error.nLine, invalid.nLine);
    EXPECT_EQ(parsed.error.nColumn, invalid.nColumn);
    const std::string strText = parsed.error.acText;
    std::string strStart = "line " + std::to_string(invalid.nLine) + ", column " +
                           std::to_string(invalid.nColumn);
    if (invalid.pszPath != nullptr)
        strStart += " ("s + invalid.pszPath + ")";
    strStart += ": expected "s + invalid.pszExpected;
    EXPECT_EQ(strText.rfind(strStart, 0), 0u) << strText;
    EXPECT_NE(strText.find(", found " + invalid.strFound), std::string::npos) << strText;
}

INSTANTIATE_TEST_SUITE_P(DesiredFile, InvalidFileTest, ::testing::ValuesIn(INVALID_FILES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// An instance is one adapter's, as DSC gets and sets it: "*" names none.
TEST(DesiredFile, AnInstanceIsNeverEveryAdapter)
{
    std::string strText = R"({"adapter": "*", "MTUSize": 9000})";
    DesiredFile file;
    FileError error;
    ASSERT_FALSE(ParseDesiredInstance(strText.data(), strText.size(), &file, &error));
    EXPECT_STREQ(error.acText, R"(line 1, column 13 (adapter): expected an adapter "1" to "9", found "*")");
    strText = R"({"adapter": "9", "MTUSize": 9000})";
    ASSERT_TRUE(ParseDesiredInstance(strText.data(), strText.size(), &file, &error)) << error.acText;
    EXPECT_EQ(file.adapters[0].cAdapter, '9');
}

TEST(DesiredFile, SizeLimitIsOneMebibyte)
{
    std::string strText = R"({"adapters": []})";
    strText.resize(DESIRED_FILE_MAX_BYTES, ' ');
    EXPECT_TRUE(Parse(strText).bParsed);

    strText += ' ';
    const Parsed parsed = Parse(strText);
    ASSERT_FALSE(parsed.bParsed);
    EXPECT_EQ(parsed.error.nLine, 0u);
    EXPECT_EQ(parsed.error.nColumn, 0u);
    EXPECT_STREQ(parsed.error.acText, "expected a file of at most 1048576 bytes, found a larger one");
}

}  // namespace
