// Output on its way to a console window: each stream's bytes go on in runs
// of whole characters of the code page they are in, whatever the sizes of
// the writes that carried them.
#include "console/platform/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "console/forms/json_writer.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr uint32_t CP_1252 = 1252;
constexpr uint32_t CP_932 = 932;

struct OneWrite {
    TextEncoding encoding;
    std::string strBytes;
};

// A run as it goes to the window: its code page and its bytes.
using ConsoleRun = std::pair<uint32_t, std::string>;

struct RunCase {
    const char* pszName;
    uint32_t lAnsiCodePage;
    LeadByteTest isLeadByte;
    std::vector<OneWrite> writes;
    std::vector<ConsoleRun> runs;
};

constexpr TextEncoding ANSI = TextEncoding::Ansi;
constexpr TextEncoding UTF8 = TextEncoding::Utf8;

const RunCase RUN_CASES[] = {
    // 日 is 93 FA under 932, and FA leads too: the byte after a carried lead
    // byte is its trail byte, never a lead byte of its own.
    {"CarriedLeadByteTakesItsTrail", CP_932, Cp932LeadByte, {{ANSI, "A\x93"}, {ANSI, "\xFA\x93\xFA"}},
     {{CP_932, "A"}, {CP_932, "\x93\xFA\x93\xFA"}}},
    {"WriteOfALeadByteAloneWaits", CP_932, Cp932LeadByte, {{ANSI, "\x93"}, {ANSI, "\xFA"}}, {{CP_932, "\x93\xFA"}}},
    {"SingleBytePageCarriesNothing", CP_1252, NoLeadByte, {{ANSI, "A\x93"}, {ANSI, "\xFA"}},
     {{CP_1252, "A\x93"}, {CP_1252, "\xFA"}}},
    // A document is UTF-8 whatever the ANSI code page, and E6 leads three
    // bytes there, though it is a lead byte of 932.
    {"DocumentIsUtf8UnderASingleBytePage", CP_1252, NoLeadByte, {{UTF8, "{\"n\":\"\xC3"}, {UTF8, "\xA9\"}"}},
     {{UTF8_CODE_PAGE, "{\"n\":\""}, {UTF8_CODE_PAGE, "\xC3\xA9\"}"}}},
    {"DocumentIsUtf8UnderADoubleBytePage", CP_932, Cp932LeadByte, {{UTF8, "\xE6"}, {UTF8, "\x97\xA5" "A"}},
     {{UTF8_CODE_PAGE, "\xE6\x97\xA5" "A"}}},
    // Under UTF-8 as the ANSI code page, text carries whole sequences too,
    // over as many writes as it takes.
    {"FourBytesOverThreeWrites", UTF8_CODE_PAGE, NoLeadByte, {{ANSI, "x\xF0\x9F"}, {ANSI, "\x98"}, {ANSI, "\x80y"}},
     {{UTF8_CODE_PAGE, "x"}, {UTF8_CODE_PAGE, "\xF0\x9F\x98\x80y"}}},
    // Bytes that are no character are handed on, one by one, to fail there.
    {"StrayBytesGoOnToFail", UTF8_CODE_PAGE, NoLeadByte, {{UTF8, "\x80\xFF" "a"}}, {{UTF8_CODE_PAGE, "\x80\xFF" "a"}}},
    // What text of one code page left unfinished is not finished by another's.
    {"UnfinishedBeforeADocument", CP_932, Cp932LeadByte, {{ANSI, "\x93"}, {UTF8, "{}"}},
     {{CP_932, "\x93"}, {UTF8_CODE_PAGE, "{}"}}},
    // A run ends before the character that would not fit it.
    {"RunEndsBetweenCharacters", CP_932, Cp932LeadByte, {{ANSI, std::string(CONSOLE_RUN_SIZE - 1, 'a') + "\x93\xFA" "b"}},
     {{CP_932, std::string(CONSOLE_RUN_SIZE - 1, 'a')}, {CP_932, "\x93\xFA" "b"}}},
};

class ConsoleRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ConsoleRunTest, HoldsWholeCharactersOfTheirCodePage)
{
    const RunCase& c = GetParam();
    ConsoleText text;
    std::vector<ConsoleRun> runs;
    for (const OneWrite& write : c.writes) {
        text.Start(write.encoding, write.strBytes.data(), write.strBytes.size(), c.lAnsiCodePage, c.isLeadByte);
        char acRun[CONSOLE_RUN_SIZE];
        std::size_t nRun = 0;
        uint32_t lCodePage = 0;
        while (text.Next(acRun, &nRun, &lCodePage))
            runs.emplace_back(lCodePage, std::string(acRun, nRun));
    }
    EXPECT_EQ(runs, c.runs);
}

INSTANTIATE_TEST_SUITE_P(Console, ConsoleRunTest, ::testing::ValuesIn(RUN_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

struct EncodingCase {
    const char* pszName;
    std::vector<std::string> args;
    bool bOutUtf8;  // all of standard output is UTF-8, or none of it
    bool bErrUtf8;
    const char* pszInput = R"({"adapter": "1"})";  // a DSC instance
};

// The JSON documents, the captured file and DSC's lines are UTF-8; text,
// .reg files and error lines are in the ANSI code page.
const EncodingCase ENCODINGS[] = {
    {"ShowJson", {"show", "-1", "--json"}, true, false},
    {"ShowText", {"show", "-1"}, false, false},
    {"Capture", {"capture"}, true, false},
    {"Export", {"export", "-1"}, false, false},
    {"DscGet", {"dsc", "get"}, true, false},
    {"DscError", {"dsc", "get"}, false, true, R"({"adapter": "7"})"},
    {"UsageError", {"show", "-1", "--bogus"}, false, false},
};

class OutputEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(OutputEncodingTest, IsTheStreamsOwn)
{
    FakeConsolePlatform platform;
    StoreSampleAdapter(platform.registry, '1');
    // Where the Latin-1 name is UTF-8 and where not tells the two apart.
    platform.registry.SetString(ParametersPath('1'), "AdapterNodeName", "NODE-\xE9" "123456789A");
    platform.files["-"] = GetParam().pszInput;
    const ToolRun run = RunTool(platform, GetParam().args);
    EXPECT_FALSE(run.strOut.empty() && run.strErr.empty());
    EXPECT_EQ(platform.strOutUtf8, GetParam().bOutUtf8 ? run.strOut : "");
    EXPECT_EQ(platform.strErrUtf8, GetParam().bErrUtf8 ? run.strErr : "");
    if (run.strOut.find("NODE-") != std::string::npos) {
        EXPECT_NE(run.strOut.find(GetParam().bOutUtf8 ? "NODE-\xC3\xA9" : "NODE-\xE9" "1"), std::string::npos)
            << run.strOut;
    }
}

INSTANTIATE_TEST_SUITE_P(Console, OutputEncodingTest, ::testing::ValuesIn(ENCODINGS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A JSON text longer than the piece converted at once comes out whole, its
// pieces cut between characters: one byte off the piece's size a two-byte
// character straddles its end.
TEST(JsonTextTest, ALongTextIsWrittenWholeInWholeCharacters)
{
    FakeConsolePlatform platform;
    platform.lAnsiCodePage = UTF8_CODE_PAGE;
    std::string strText = "x";
    for (std::size_t n = 0; n < JSON_PIECE_SIZE; ++n)
        strText += "\xC3\xA9";  // é
    {
        Writer out(platform, OutputStream::Out);
        JsonWriter json(out, platform);
        json.String(strText.data(), strText.size());
        json.End();
    }
    EXPECT_EQ(platform.strOut, "\"" + strText + "\"\r\n");
}

}  // namespace
