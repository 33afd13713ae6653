// Resources held over time: thousands of repaints and hundreds of Next
// Adapter cycles must leave the program working and painting its logo.
// Under Wine, GetGuiResources, GetProcessHandleCount and the memory counters
// of another process all answer 0, so what is watched is what can be seen
// from outside: the logo's pixels, the answers of the dialog, and the
// anonymous memory of the program's Unix process (Wine shows /proc as
// Z:\\proc), into which a bitmap or memory context leaked by every paint
// would grow.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "resources/resource.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/logo_pixels.h"
#include "tests/e2e/product_session.h"

namespace {

constexpr int REPAINTS = 2000;
constexpr int NEXT_ADAPTER_CYCLES = 300;
// A logo bitmap leaked per paint alone would be far above this.
constexpr long ANON_GROWTH_LIMIT_KB = 16 * 1024;

std::string FileText(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// RssAnon of the Unix process whose arguments are this command line.
long AnonymousKilobytes(const std::string& strCommandLine)
{
    WIN32_FIND_DATAA found;
    const HANDLE hFind = FindFirstFileA("Z:\\proc\\*", &found);
    long lKilobytes = -1;
    for (BOOL bMore = hFind != INVALID_HANDLE_VALUE; bMore && lKilobytes < 0;
         bMore = FindNextFileA(hFind, &found)) {
        const std::string strDir = std::string("Z:\\proc\\") + found.cFileName;
        std::string strArguments = FileText(strDir + "\\cmdline");
        for (char& ch : strArguments)
            if (ch == '\0')
                ch = ' ';
        strArguments.erase(strArguments.find_last_not_of(' ') + 1);
        if (strArguments != strCommandLine)
            continue;
        const std::string strStatus = FileText(strDir + "\\status");
        const std::size_t nAt = strStatus.find("RssAnon:");
        if (nAt != std::string::npos)
            lKilobytes = std::stol(strStatus.substr(nAt + 8));
    }
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    return lKilobytes;
}

void ExpectNoGrowth(const char* pszWhat, long lBeforeKb, long lAfterKb)
{
    std::printf("%s: anonymous memory %ld kB -> %ld kB\n", pszWhat, lBeforeKb, lAfterKb);
    ASSERT_GT(lBeforeKb, 0) << "the program's Unix process was not found";
    EXPECT_LE(lAfterKb, lBeforeKb + ANON_GROWTH_LIMIT_KB);
}

const std::string COMMAND_LINE = ProductExePath() + " -2";

class Endurance : public ::testing::Test {
protected:
    void SetUp() override
    {
        BuildDriverTree({{"VTR41NET2\\Parameters", {Dword("MTUSize", 1500)}},
                         {"VTR41NET3\\Parameters", {Dword("MTUSize", 1600)}}});
        before = ReadDriverTree();
    }
    void TearDown() override { RemoveDriverTree(); }

    RegistryTree before;
};

TEST_F(Endurance, ThousandsOfRepaintsKeepTheLogo)
{
    ProductSession session(ProductExePath(), COMMAND_LINE);
    session.AwaitSettled();
    ASSERT_EQ(LogoPixelsDiffering(session.Dialog()), 0);

    const long lStartKb = AnonymousKilobytes(COMMAND_LINE);
    for (int i = 0; i < REPAINTS; ++i)
        session.Repaint();
    session.Fence();
    ExpectNoGrowth("repaints", lStartKb, AnonymousKilobytes(COMMAND_LINE));
    EXPECT_EQ(LogoPixelsDiffering(session.Dialog()), 0);
    EXPECT_EQ(session.FieldText(IDC_MTU_SIZE), "1500");

    session.Click(IDC_CANCEL);
    session.AwaitExit();
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

TEST_F(Endurance, HundredsOfNextAdapterCycles)
{
    ProductSession session(ProductExePath(), COMMAND_LINE);
    session.AwaitSettled();

    const long lStartKb = AnonymousKilobytes(COMMAND_LINE);
    for (int i = 0; i < NEXT_ADAPTER_CYCLES; ++i) {
        session.Click(IDC_NEXT_ADAPTER);
        session.AwaitFocusOnOk();
        ASSERT_EQ(session.Report(), nullptr) << "cycle " << i;
    }
    ExpectNoGrowth("Next Adapter cycles", lStartKb, AnonymousKilobytes(COMMAND_LINE));
    // An even number of cycles between 2 and 3 ends on 2, with its values.
    EXPECT_EQ(session.FieldText(IDC_ADAPTER_NUMBER), "2");
    EXPECT_EQ(session.FieldText(IDC_MTU_SIZE), "1500");
    session.Repaint();
    EXPECT_EQ(LogoPixelsDiffering(session.Dialog()), 0);

    session.Click(IDC_CANCEL);
    session.AwaitExit();
    // Each cycle saved what it had loaded: the values are those of the start,
    // now all five present in both keys.
    const RegistryTree after = ReadDriverTree();
    for (const char* pszPath : {"VTR41NET2\\Parameters", "VTR41NET3\\Parameters"})
        EXPECT_EQ(after.at(pszPath).size(), 5u) << pszPath;
    EXPECT_EQ(after.at("VTR41NET2\\Parameters").at("MTUSize").strBytes, std::string("\xdc\x05\0\0", 4));
    EXPECT_EQ(after.at("VTR41NET3\\Parameters").at("MTUSize").strBytes, std::string("\x40\x06\0\0", 4));
}

}  // namespace
