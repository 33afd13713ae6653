// vtnetctl's text on a console: every line fits 80 columns, the longer ones
// broken at spaces, and nothing is lost or added to what the same run
// writes redirected, where each line stays whole for the programs that read
// it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "console/platform/output.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "fleet.json";

struct WidthCase {
    const char* pszName;
    std::vector<std::string> args;
    std::string strFile;  // FILE_NAME's content, if any
};

const WidthCase WIDTH_CASES[] = {
    {"CheckOfFourBadValues", {"check", "MTUSize=1", "BufferCount=1", "HeaderSplitSize=5000", "AdapterNodeName=x"}, ""},
    {"CheckOfAFile", {"check", FILE_NAME},
     R"({"adapters": [{"adapter": "1", "MTUSize": 60000}, {"adapter": "*", "BufferCount": 500}]})"},
    {"CheckOfAMisspeltName", {"check", "MTUSz=9000"}, ""},
    {"TestInTheDesiredState", {"test", FILE_NAME}, R"({"adapters": [{"adapter": "2", "MTUSize": 1500}]})"},
    {"TestOnAnotherComputer", {"test", FILE_NAME, "--computer", "FLEET-WORKSTATION-0042"},
     R"({"adapters": [{"adapter": "1", "MTUSize": 9000}, {"adapter": "2", "MTUSize": 60000}]})"},
    {"TestRefusedByStoredValues", {"test", FILE_NAME}, R"({"adapters": [{"adapter": "2", "MTUSize": 9000}]})"},
    {"ApplyRefused", {"apply", FILE_NAME}, R"({"adapters": [{"adapter": "2", "MTUSize": 9000}]})"},
    {"ApplyWhatIf", {"apply", FILE_NAME, "--what-if"}, R"({"adapters": [{"adapter": "1", "MTUSize": 9000}]})"},
    {"SetRefused", {"set", "-2", "MTUSize=60000", "AdapterNodeName=VTR4150-ADAPT-0002"}, ""},
    {"SetWhatIf", {"set", "-1", "MTUSize=9000", "--what-if"}, ""},
    {"List", {"list"}, ""},
    {"Show", {"show", "-2"}, ""},
    {"Help", {"--help"}, ""},
    {"ApplyHelp", {"apply", "--help"}, ""},
    {"UsageError", {"set", "-1", "MTUSize=nine-thousand-and-some-more-words-to-make-it-long"}, ""},
};

std::vector<std::string> Lines(const std::string& strText)
{
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < strText.size();) {
        const std::size_t nEnd = strText.find("\r\n", n);
        lines.push_back(strText.substr(n, nEnd - n));
        n = nEnd == std::string::npos ? strText.size() : nEnd + 2;
    }
    return lines;
}

std::vector<std::string> Words(const std::string& strText)
{
    std::istringstream stream(strText);
    std::vector<std::string> words;
    for (std::string strWord; stream >> strWord;)
        words.push_back(strWord);
    return words;
}

class WidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WidthTest, EveryLineFitsAConsoleAndSaysWhatRedirectedTextSays)
{
    ToolRun runs[2];
    for (bool bConsole : {false, true}) {
        FakeConsolePlatform platform;
        StoreSampleAdapter(platform.registry, '1');
        StoreSampleAdapter(platform.registry, '2');
        // Adapter 2 holds values that fail two checks.
        platform.registry.SetDword(ParametersPath('2'), "BufferCount", 500);
        platform.registry.SetDword(ParametersPath('2'), "HeaderSplitSize", 4096);
        platform.files[FILE_NAME] = GetParam().strFile;
        platform.bOutputIsConsole = bConsole;
        runs[bConsole ? 1 : 0] = RunTool(platform, GetParam().args);
    }
    const ToolRun& console = runs[1];
    EXPECT_EQ(console.nExit, runs[0].nExit);
    std::size_t nLongest = 0;
    for (const std::string* pstrText : {&runs[0].strOut, &runs[0].strErr})
        for (const std::string& strLine : Lines(*pstrText))
            nLongest = std::max(nLongest, strLine.size());
    EXPECT_GT(nLongest, 0u) << "the case writes something";
    for (const std::string* pstrText : {&console.strOut, &console.strErr})
        for (const std::string& strLine : Lines(*pstrText))
            EXPECT_LE(strLine.size(), LINE_WIDTH) << strLine;
    EXPECT_EQ(Words(console.strOut), Words(runs[0].strOut));
    EXPECT_EQ(Words(console.strErr), Words(runs[0].strErr));
}

INSTANTIATE_TEST_SUITE_P(Console, WidthTest, ::testing::ValuesIn(WIDTH_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

}  // namespace
