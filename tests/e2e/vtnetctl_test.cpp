// vtnetctl.exe itself against the registry of the test's Wine prefix: each
// run's exit code and output, and what it left in the registry, read back
// byte for byte and through Wine's own reg.exe; and the dialog reading what
// the tool wrote, and the other way round.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "tests/e2e/console_run.h"
#include "tests/e2e/driver_registry_tree.h"
#include "tests/e2e/paused_write.h"
#include "tests/e2e/product_session.h"
#include "tests/win32/windows_path.h"

#ifndef VTNETCTL_EXE
#error "VTNETCTL_EXE must name the built vtnetctl.exe"
#endif
#ifndef VTNETCFG_PROJECT_VERSION
#error "VTNETCFG_PROJECT_VERSION must give the build's version"
#endif

namespace {

constexpr const char* NODE_NAME = "NODE-0123456789A";
constexpr const char* SERVICES_KEY = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\";
constexpr DWORD EXIT_OK = 0;
constexpr DWORD EXIT_USAGE = 2;
constexpr DWORD EXIT_CHECK_FAILED = 3;
constexpr DWORD EXIT_NOT_READABLE = 4;
constexpr DWORD EXIT_WRITE_RESTORED = 5;
constexpr DWORD EXIT_WRITE_LEFT = 6;
constexpr DWORD EXIT_DIFFERS = 7;
constexpr DWORD EXIT_CHANGE_IN_PROGRESS = 8;
constexpr DWORD EXIT_INTERRUPTED = 9;

// ---- Fixtures -----------------------------------------------------------------

std::string Params(char cAdapter)
{
    return std::string("VTR41NET") + cAdapter + "\\Parameters";
}

std::vector<FixtureValue> Five(DWORD lMtu, DWORD lCount, DWORD lSize, DWORD lSplit, const std::string& strName)
{
    return {Dword("MTUSize", lMtu), Dword("BufferCount", lCount), Dword("BufferSize", lSize),
            Dword("HeaderSplitSize", lSplit), Text("AdapterNodeName", strName)};
}

FixtureKey Standard(char cAdapter)
{
    return {Params(cAdapter), Five(1500, 16, 2048, 128, NODE_NAME)};
}

FixtureKey Linkage(const std::string& strBytes)
{
    return {"VTR41NET\\Linkage", {Raw("Bind", REG_MULTI_SZ, strBytes)}};
}

FixtureKey BindsTo(char cAdapter)
{
    return Linkage(std::string("\\Device\\VTR41NET") + cAdapter + '\0' + '\0');
}

// The tree after these values were stored in the adapter's key.
RegistryTree With(RegistryTree tree, char cAdapter, const std::vector<FixtureValue>& values)
{
    for (const FixtureValue& value : values)
        tree[Params(cAdapter)][value.strName] = value.value;
    return tree;
}

// ---- Runs ---------------------------------------------------------------------

ConsoleRun Ctl(const std::string& strArgs)
{
    return RunConsole(WindowsPath(VTNETCTL_EXE), "vtnetctl " + strArgs);
}

// The same, noting whether the tool called RegSetValueExA at all: what the
// registry cannot tell when the bytes written equal those stored.
ConsoleRun CtlWatchingWrites(const std::string& strArgs, bool* pbWrote)
{
    *pbWrote = false;
    return RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE), "vtnetctl " + strArgs, 1,
                                   [pbWrote](HANDLE) { *pbWrote = true; });
}

// A run with the command line in UTF-16, so that the tool gets it as typed.
ConsoleRun CtlWide(const std::wstring& wstrArgs)
{
    return RunConsoleWide(WindowsPath(VTNETCTL_EXE), L"vtnetctl " + wstrArgs);
}

// The adapter's key path under HKEY_LOCAL_MACHINE, in UTF-16.
std::wstring WideParamsKey(char cAdapter)
{
    const std::string strKey = std::string("SYSTEM\\CurrentControlSet\\Services\\") + Params(cAdapter);
    return std::wstring(strKey.begin(), strKey.end());
}

// The stored text in UTF-16, as the registry holds it.
std::wstring StoredTextWide(char cAdapter, const wchar_t* pwszName)
{
    wchar_t awchText[64] = L"";
    DWORD cbText = sizeof awchText - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, WideParamsKey(cAdapter).c_str(), pwszName, RRF_RT_REG_SZ, nullptr, awchText,
                     &cbText) != ERROR_SUCCESS)
        return L"(unreadable)";
    return awchText;
}

// Stores the text as a REG_SZ in UTF-16, whatever the ANSI code page holds.
void StoreTextWide(char cAdapter, const wchar_t* pwszName, const std::wstring& wstrText)
{
    const auto cbText = static_cast<DWORD>((wstrText.size() + 1) * sizeof(wchar_t));
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey(cAdapter).c_str(), pwszName, REG_SZ, wstrText.c_str(),
                              cbText),
              ERROR_SUCCESS);
}

std::string SystemDirectoryFile(const char* pszName)
{
    char acDir[MAX_PATH];
    GetSystemDirectoryA(acDir, sizeof acDir);
    return std::string(acDir) + "\\" + pszName;
}

std::string WindowsDirectoryFile(const char* pszName)
{
    char acDir[MAX_PATH];
    GetWindowsDirectoryA(acDir, sizeof acDir);
    return std::string(acDir) + "\\" + pszName;
}

// The system's text for a code, on one line, as the tool's errors quote it.
std::string SystemText(DWORD dwCode)
{
    char acText[256] = "";
    DWORD dwLength = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                        FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                    nullptr, dwCode, 0, acText, sizeof acText, nullptr);
    while (dwLength > 0 && static_cast<unsigned char>(acText[dwLength - 1]) <= ' ')
        --dwLength;
    return std::string(acText, dwLength);
}

std::string LocalComputerName()
{
    char acName[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD dwLength = sizeof acName;
    if (!GetComputerNameA(acName, &dwLength))
        throw std::runtime_error("no computer name");
    return std::string(acName, dwLength);
}

// A number as reg.exe lists a REG_DWORD.
std::string HexText(DWORD dwValue)
{
    char acText[16];
    std::snprintf(acText, sizeof acText, "0x%lx", static_cast<unsigned long>(dwValue));
    return acText;
}

std::vector<std::string> Tokens(const std::string& strLine)
{
    std::istringstream in(strLine);
    std::vector<std::string> tokens;
    for (std::string strToken; in >> strToken;)
        tokens.push_back(strToken);
    return tokens;
}

// The output line whose first word is strFirst; empty when there is none.
std::string Row(const std::string& strOutput, const std::string& strFirst)
{
    for (const std::string& strLine : OutputLines(strOutput)) {
        const std::vector<std::string> tokens = Tokens(strLine);
        if (!tokens.empty() && tokens[0] == strFirst)
            return strLine;
    }
    return "";
}

// The first words of that line.
std::vector<std::string> RowStart(const std::string& strOutput, const std::string& strFirst, std::size_t nWords)
{
    std::vector<std::string> tokens = Tokens(Row(strOutput, strFirst));
    tokens.resize(std::min(tokens.size(), nWords));
    return tokens;
}

bool Contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

// A run that failed: its code, nothing on standard output, and one line on
// standard error that starts with the program's name and holds each part.
void ExpectError(const ConsoleRun& run, DWORD dwExit, const std::vector<std::string>& parts)
{
    EXPECT_EQ(run.dwExitCode, dwExit) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    EXPECT_TRUE(run.strErr.starts_with("vtnetctl: ")) << run.strErr;
    EXPECT_EQ(OutputLines(run.strErr).size(), 1u) << run.strErr;
    EXPECT_TRUE(run.strErr.ends_with("\r\n")) << run.strErr;
    for (const std::string& strPart : parts)
        EXPECT_TRUE(Contains(run.strErr, strPart)) << "'" << strPart << "' in " << run.strErr;
}

void ExpectSuccess(const ConsoleRun& run, const std::vector<std::string>& parts)
{
    EXPECT_EQ(run.dwExitCode, EXIT_OK) << run.strErr;
    EXPECT_EQ(run.strErr, "");
    for (const std::string& strPart : parts)
        EXPECT_TRUE(Contains(run.strOut, strPart)) << "'" << strPart << "' in " << run.strOut;
}

void ExpectRun(const ConsoleRun& run, DWORD dwExit, const std::vector<std::string>& parts)
{
    if (dwExit == EXIT_OK)
        ExpectSuccess(run, parts);
    else
        ExpectError(run, dwExit, parts);
}

struct RegLine {
    std::string strName;
    std::string strType;
    std::string strData;
};

// The value lines Wine's reg.exe lists for the adapter's key.
std::set<std::string> RegQueryLines(char cAdapter)
{
    const ConsoleRun run =
        RunConsole(SystemDirectoryFile("reg.exe"), std::string("reg query \"") + SERVICES_KEY + Params(cAdapter) + "\"");
    EXPECT_EQ(run.dwExitCode, 0u) << run.strOut << run.strErr;
    std::set<std::string> listed;
    for (const std::string& strLine : OutputLines(run.strOut))
        if (strLine.starts_with("    "))
            listed.insert(strLine);
    return listed;
}

// What Wine's reg.exe lists for the adapter's key equals these values exactly.
void ExpectRegQuery(char cAdapter, const std::vector<RegLine>& expected)
{
    std::set<std::string> wanted;
    for (const RegLine& line : expected)
        wanted.insert("    " + line.strName + "    " + line.strType + "    " + line.strData);
    EXPECT_EQ(RegQueryLines(cAdapter), wanted);
}

std::vector<std::string> DialogFields(char cAdapter)
{
    ProductSession session(ProductExePath(), "\"" + ProductExePath() + "\" -" + cAdapter);
    session.AwaitSettled();
    EXPECT_EQ(session.Report(), nullptr) << "a report came up";
    const std::vector<std::string> fields = session.FieldTexts();
    session.Click(IDC_CANCEL);
    session.AwaitExit();
    return fields;
}

class Vtnetctl : public ::testing::Test {
protected:
    void TearDown() override { RemoveDriverTree(); }
};

// ---- Help and version -----------------------------------------------------

TEST_F(Vtnetctl, HelpNamesEveryCommandAndExitCode)
{
    const ConsoleRun help = Ctl("--help");
    ExpectSuccess(help, {"Usage:", "vtnetctl list", "vtnetctl show", "vtnetctl set", "vtnetctl reset",
                         "vtnetctl check", "vtnetctl export", "vtnetctl --version", "Exit codes:"});
    for (const char* pszCode : {"0", "1", "2", "3", "4", "5", "6"})
        EXPECT_FALSE(Row(help.strOut, pszCode).empty()) << "exit code " << pszCode;
    for (const char* pszSame : {"-h", "/?", "help"}) {
        const ConsoleRun same = Ctl(pszSame);
        EXPECT_EQ(same.dwExitCode, EXIT_OK) << pszSame;
        EXPECT_EQ(same.strOut, help.strOut) << pszSame;
    }
}

TEST_F(Vtnetctl, CommandHelpShowsItsOwnOptions)
{
    struct Case {
        const char* pszCommand;
        std::vector<std::string> has;
        std::vector<std::string> lacks;
    };
    const Case cases[] = {
        {"list", {"--computer NAME", "--json"}, {"--what-if", "--as M", "NAME=VALUE"}},
        {"show", {"-N", "--computer NAME", "--json"}, {"--what-if", "--as M", "NAME=VALUE"}},
        {"set", {"NAME=VALUE", "--what-if", "--computer NAME", "--json", "HeaderSplitSize"}, {"--as M"}},
        {"reset", {"[NAME...]", "--what-if", "--json", "AdapterNodeName"}, {"--as M", "NAME=VALUE"}},
        {"check", {"NAME=VALUE... | FILE", "MTUSize", "adapter \"*\""}, {"--computer", "--json", "--what-if", "--as M"}},
        {"export", {"-N", "--computer NAME", "--as M"}, {"--json", "--what-if", "NAME=VALUE"}},
    };
    const ConsoleRun tool = Ctl("--help");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszCommand);
        const ConsoleRun help = Ctl(std::string(c.pszCommand) + " --help");
        ExpectSuccess(help, {"Usage:", std::string("vtnetctl ") + c.pszCommand, "Exit codes:"});
        EXPECT_NE(help.strOut, tool.strOut);
        for (const std::string& strPart : c.has)
            EXPECT_TRUE(Contains(help.strOut, strPart)) << strPart;
        for (const std::string& strPart : c.lacks)
            EXPECT_FALSE(Contains(help.strOut, strPart)) << strPart;
        EXPECT_EQ(Ctl(std::string(c.pszCommand) + " /?").strOut, help.strOut);
        EXPECT_EQ(Ctl(std::string("help ") + c.pszCommand).strOut, help.strOut);
    }
}

TEST_F(Vtnetctl, VersionIsTheBuildsVersion)
{
    const ConsoleRun run = Ctl("--version");
    ExpectSuccess(run, {});
    EXPECT_EQ(run.strOut, "vtnetctl " VTNETCFG_PROJECT_VERSION "\r\n");
}

// Reading works from any prompt: the tool asks Windows for no elevation.
TEST_F(Vtnetctl, ManifestAsksForNoElevation)
{
    HMODULE hTool = LoadLibraryExA(WindowsPath(VTNETCTL_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hTool, nullptr);
    HRSRC hManifest = FindResourceA(hTool, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(hManifest, nullptr);
    const std::string strManifest(static_cast<const char*>(LockResource(LoadResource(hTool, hManifest))),
                                  SizeofResource(hTool, hManifest));
    EXPECT_NE(strManifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos)
        << strManifest;
    FreeLibrary(hTool);
}

// ---- Command line and checks --------------------------------------------------

TEST_F(Vtnetctl, UsageErrorsWriteNothing)
{
    struct Case {
        std::string strArgs;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", {"no command"}},
        {"frobnicate", {"'frobnicate'"}},
        {"set -2 MTU=9000", {"'MTU'", "MTUSize, BufferCount, BufferSize, HeaderSplitSize, AdapterNodeName"}},
        {"set -2 MTUSize=9000x", {"MTUSize", "'9000x'"}},
        {"set -2 MTUSize=-1", {"MTUSize", "'-1'"}},
        {"set -2 BufferSize=4294967296", {"BufferSize", "'4294967296'"}},
        {"set -2 BufferSize=0x", {"BufferSize", "'0x'"}},
        {"set -2 MTUSize=9000 mtusize=9000", {"MTUSize", "twice"}},
        {"set -2", {"NAME=VALUE"}},
        {"reset -2 MTUSize=9000", {"'MTUSize=9000'"}},
        {"show -\\", {"backslash"}},
        {"show -22", {"22'"}},
        {"show -2 -3", {"twice"}},
        {"check -2 MTUSize=9000", {"'-2'"}},
        {"show -2 /json /bogus", {"'/bogus'"}},
        {"list --computer", {"'--computer'"}},
        {"export -2 --as", {"'--as'"}},
        {"export -2 --as \\", {"backslash"}},
        {"capture -a", {"1 to 9", "'-a'"}},
        {"capture -2 -0", {"1 to 9", "'-0'"}},
    };
    BuildDriverTree({Standard('2'), {Params('3'), {Dword("MTUSize", 1500)}}, BindsTo('2')});
    const RegistryTree before = ReadDriverTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strArgs);
        ExpectError(Ctl(c.strArgs), EXIT_USAGE, c.parts);
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// An adapter beyond the code page reads as '-?', the help option: it is a
// usage error all the same, which names the character and the code page.
// Run under 1252, 932 and 65001.
TEST_F(Vtnetctl, AdapterBeyondTheCodePageOrTheUtf8CodePageIsAUsageError)
{
    // Neither 1252 nor 932 holds U+0100; 1252 holds neither U+0416 nor U+4E2D;
    // UTF-8 holds all but a surrogate without its partner.
    const bool b1252 = GetACP() == 1252;
    const bool bUtf8 = GetACP() == 65001;
    const wchar_t* const pwszOther = b1252 ? L"\u0416" : bUtf8 ? L"\xD800" : L"\u0100";
    const std::string strOther = b1252 ? "U+0416" : bUtf8 ? "U+D800" : "U+0100";
    const std::string strCodePage = "ANSI code page (" + std::to_string(GetACP()) + ") cannot hold";
    const struct {
        std::wstring wstrArgs;
        std::string strArgument;
        std::string strCharacter;
    } cases[] = {
        {std::wstring(L"set -1 MTUSize=1400 -") + pwszOther, "argument 4", strOther},
        {b1252 ? L"show -\u4E2D" : std::wstring(L"show -") + pwszOther, "argument 2", b1252 ? "U+4E2D" : strOther},
        {std::wstring(L"capture -") + pwszOther, "argument 2", strOther},
        {std::wstring(L"-") + pwszOther, "argument 1", strOther},
    };
    BuildDriverTree({Standard('1'), BindsTo('1')});
    const RegistryTree before = ReadDriverTree();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strArgument);
        ExpectError(CtlWide(c.wstrArgs), EXIT_USAGE, {c.strArgument + " holds " + c.strCharacter, strCodePage});
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// Each check fails, with the dialog's own message; neither check, nor set,
// nor a set's what-if gets further. A set that fails more than one check
// names each, a line each, in the dialog's order.
TEST_F(Vtnetctl, FailedChecksWriteNothing)
{
    struct Case {
        std::string strValues;
        int nStringId;
        std::vector<int> setAlso;  // the checks set fails besides, with the stored BufferSize of 2048
    };
    const Case cases[] = {
        {"MTUSize=139", IDS_MTU_SIZE_RANGE, {}},
        {"MTUSize=65281", IDS_MTU_SIZE_RANGE, {IDS_MTU_BUFFER_SIZE}},
        {"BufferCount=7", IDS_BUFFER_COUNT_RANGE, {}},
        {"BufferCount=129", IDS_BUFFER_COUNT_RANGE, {}},
        {"BufferSize=511", IDS_BUFFER_SIZE_RANGE, {}},
        {"BufferSize=0x10001", IDS_BUFFER_SIZE_RANGE, {}},
        {"MTUSize=47105 BufferSize=2048", IDS_MTU_BUFFER_SIZE, {}},
        {"HeaderSplitSize=23", IDS_HEADER_SPLIT_SIZE_RANGE, {}},
        {"HeaderSplitSize=2048 BufferSize=2048", IDS_HEADER_SPLIT_SIZE_RANGE, {}},
        {"AdapterNodeName=SHORT", IDS_ADAPTER_NODE_NAME, {}},
        {"AdapterNodeName=NODE-0123456789AB", IDS_ADAPTER_NODE_NAME, {}},
        {"MTUSize=1 BufferCount=1 BufferSize=1 AdapterNodeName=SHORT", IDS_MTU_SIZE_RANGE,
         {IDS_BUFFER_COUNT_RANGE, IDS_BUFFER_SIZE_RANGE, IDS_ADAPTER_NODE_NAME}},
    };
    // An absent value too, which any write would fill in.
    BuildDriverTree({{Params('2'),
                      {Dword("MTUSize", 1500), Dword("BufferCount", 16), Dword("BufferSize", 2048),
                       Text("AdapterNodeName", NODE_NAME)}}});
    const RegistryTree before = ReadDriverTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strValues);
        // check starts from the defaults, with a BufferSize of 4096, except where the case gives one.
        const bool bAllAlike = c.strValues.find("BufferSize=") != std::string::npos;
        for (const std::string& strArgs :
             {"check " + c.strValues, "set -2 " + c.strValues, "set -2 --what-if " + c.strValues}) {
            std::vector<int> ids = {c.nStringId};
            if (strArgs.starts_with("set") || bAllAlike)
                ids.insert(ids.end(), c.setAlso.begin(), c.setAlso.end());
            const ConsoleRun run = Ctl(strArgs);
            EXPECT_EQ(run.dwExitCode, EXIT_CHECK_FAILED) << run.strErr;
            EXPECT_EQ(run.strOut, "");
            const std::vector<std::string> lines = OutputLines(run.strErr);
            ASSERT_EQ(lines.size(), ids.size()) << strArgs << ": " << run.strErr;
            for (std::size_t n = 0; n < ids.size(); ++n)
                EXPECT_TRUE(lines[n].starts_with("vtnetctl: " + ProductString(ids[n]) + ": "))
                    << strArgs << ": " << run.strErr;
        }
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// Without any of the driver's keys, at the limits of every check.
TEST_F(Vtnetctl, CheckNeedsNoRegistry)
{
    RemoveDriverTree();
    ExpectSuccess(Ctl("check MTUSize=47104 BufferSize=0X800 HeaderSplitSize=24 AdapterNodeName="),
                  {"MTUSize=47104", "BufferCount=32", "BufferSize=2048", "HeaderSplitSize=24",
                   "AdapterNodeName=\"\""});
    ExpectSuccess(Ctl("check headersplitsize=2047 BUFFERSIZE=2048 adapternodename=NODE-0123456789A"),
                  {"MTUSize=8192", "HeaderSplitSize=2047", "AdapterNodeName=\"NODE-0123456789A\""});
    EXPECT_EQ(Describe(ReadDriverTree()), "");
}

// ---- What a set must not lose ------------------------------------------------

// A typed name that the ANSI code page cannot hold is refused, not stored
// changed. The same cases run under C.UTF-8 (1252) and ja_JP.UTF-8 (932).
TEST_F(Vtnetctl, CodePageNameIsStoredExactlyOrRefused)
{
    struct Case {
        std::wstring wstrName;
        bool abHeldBy[2];     // 1252, 932
        const char* pszChar;  // the character the refusal names
    };
    const Case cases[] = {
        {L"\u00e9COLE-ADAPTER-01", {true, false}, "U+00E9"},  // best fit would make it 'e' under 932
        // Two bytes under 932, so the name takes the 16 bytes of the check with 15 characters.
        {L"\u0416OLE-ADAPTER-01", {false, true}, "U+0416"},
        {L"\u30bd\u30bd\u30bd\u30bd\u30bd\u30bd\u30bd\u30bd", {false, true}, "U+30BD"},
        {L"\U0001F600OLE-ADAPTER-01", {false, false}, "U+1F600"},
    };
    const UINT nCodePage = GetACP();
    ASSERT_TRUE(nCodePage == 1252 || nCodePage == 932) << nCodePage;
    const int nPage = nCodePage == 1252 ? 0 : 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszChar);
        BuildDriverTree({Standard('2')});
        const RegistryTree before = ReadDriverTree();
        const ConsoleRun run = CtlWide(L"set -2 \"AdapterNodeName=" + c.wstrName + L"\"");
        if (!c.abHeldBy[nPage]) {
            ExpectError(run, EXIT_USAGE, {std::string("argument 3 holds ") + c.pszChar,
                                          "ANSI code page (" + std::to_string(nCodePage) + ")"});
            EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
            continue;
        }
        ExpectSuccess(run, {"1 value written."});
        EXPECT_EQ(StoredTextWide('2', L"AdapterNodeName"), c.wstrName);
        // Redirected output is in the ANSI code page, as stored.
        char acName[64];
        const int nBytes = WideCharToMultiByte(CP_ACP, 0, c.wstrName.c_str(), -1, acName, sizeof acName,
                                               nullptr, nullptr);
        ASSERT_GT(nBytes, 1);
        EXPECT_TRUE(Contains(Ctl("show -2").strOut, std::string("\"") + acName + "\"")) << acName;
    }
}

// Under UTF-8 a UTF-16 unit can take three bytes; a surrogate without its
// partner has no form there. Wine gives 65001 to a locale whose language has
// no ANSI code page of its own: e2e.cp65001 runs this under hi_IN.UTF-8.
TEST_F(Vtnetctl, Utf8CodePageArgumentsArriveWhole)
{
    if (GetACP() != 65001)
        GTEST_SKIP() << "runs as e2e.cp65001, under code page 65001";
    BuildDriverTree({Standard('2')});
    const RegistryTree before = ReadDriverTree();
    ExpectError(CtlWide(L"show -2 --computer \u65e5\u672c\u65e5\u672c"), EXIT_NOT_READABLE,
                {"\\\\\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC", "error 53"});
    ExpectError(CtlWide(L"set -2 \"AdapterNodeName=NODE-\xD800-123456789\""), EXIT_USAGE,
                {"argument 3 holds U+D800, which this computer's ANSI code page (65001) cannot hold"});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));

    const std::wstring wstrName = L"\u65e5\u672c\u65e5\u672c\u65e5X";
    ExpectSuccess(CtlWide(L"set -2 AdapterNodeName=" + wstrName), {"1 value written."});
    EXPECT_EQ(StoredTextWide('2', L"AdapterNodeName"), wstrName);
}

// A name stored too long to read stands for bytes the dialog would show as
// the default: only a set that names it replaces it.
TEST_F(Vtnetctl, UnreadableNameIsKeptUnlessNamed)
{
    const std::string strLong(36, 'L');
    const FixtureKey damaged = {Params('5'), {Dword("MTUSize", 1500), Dword("BufferCount", 16), Dword("BufferSize", 2048),
                                              Dword("HeaderSplitSize", 0), Text("AdapterNodeName", strLong)}};
    BuildDriverTree({damaged});
    const RegistryTree before = ReadDriverTree();
    ExpectError(Ctl("set -5 MTUSize=9000"), EXIT_CHECK_FAILED,
                {"AdapterNodeName under " + std::string(SERVICES_KEY) + Params('5') + " is stored as REG_SZ of 74 bytes",
                 "'vtnetctl reset -5 AdapterNodeName'", "Nothing was written."});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));

    ExpectSuccess(Ctl("set -5 MTUSize=9000 AdapterNodeName=VTR4150-ADAPT-01"), {"2 values written."});
    EXPECT_EQ(Describe(ReadDriverTree()),
              Describe(With(before, '5', {Dword("MTUSize", 9000), Text("AdapterNodeName", "VTR4150-ADAPT-01")})));

    BuildDriverTree({damaged});
    ExpectSuccess(Ctl("reset -5 AdapterNodeName"), {"1 value written."});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(With(before, '5', {Text("AdapterNodeName", "")})));
}

// ---- set and reset, read back ----------------------------------------------

// A set writes what differs from the form a save gives, the values it was not
// given included; the same set again writes nothing; a what-if writes nothing.
TEST_F(Vtnetctl, SetWritesWhatDiffersOnce)
{
    BuildDriverTree({{Params('2'),
                      {Dword("MTUSize", 1500), Raw("BufferCount", REG_BINARY, std::string("\x10\0\0\0", 4)),
                       Text("BufferSize", "2048"), Text("AdapterNodeName", NODE_NAME)}}});
    const RegistryTree expected = With(
        ReadDriverTree(), '2', Five(9000, 16, 4096, 0, NODE_NAME));

    const ConsoleRun first = Ctl("set -2 MTUSize=9000 BufferSize=0x1000");
    ExpectSuccess(first, {"VTR41NET2\\Parameters"});
    for (const char* pszWritten : {"MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize"})
        EXPECT_TRUE(Row(first.strOut, pszWritten).ends_with("written")) << first.strOut;
    EXPECT_FALSE(Row(first.strOut, "AdapterNodeName").ends_with("written")) << first.strOut;
    EXPECT_TRUE(Contains(first.strOut, "restart")) << first.strOut;
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
    ExpectRegQuery('2', {{"MTUSize", "REG_DWORD", "0x2328"},
                         {"BufferCount", "REG_DWORD", "0x10"},
                         {"BufferSize", "REG_DWORD", "0x1000"},
                         {"HeaderSplitSize", "REG_DWORD", "0x0"},
                         {"AdapterNodeName", "REG_SZ", NODE_NAME}});

    // Names in any case, numbers in either base: the same set.
    bool bWrote = true;
    const ConsoleRun second = CtlWatchingWrites("set -2 mtusize=0x2328 BUFFERSIZE=4096", &bWrote);
    ExpectSuccess(second, {"No change"});
    EXPECT_FALSE(bWrote);
    EXPECT_FALSE(Contains(second.strOut, "written\r\n")) << second.strOut;
    EXPECT_FALSE(Contains(second.strOut, "restart")) << second.strOut;

    const ConsoleRun whatIf = Ctl("set -2 MTUSize=1400 --what-if");
    ExpectSuccess(whatIf, {});
    EXPECT_TRUE(Row(whatIf.strOut, "MTUSize").ends_with("to write")) << whatIf.strOut;
    EXPECT_TRUE(Contains(whatIf.strOut, "A restart would be needed")) << whatIf.strOut;
    EXPECT_FALSE(Row(whatIf.strOut, "BufferSize").ends_with("written")) << whatIf.strOut;
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
}

TEST_F(Vtnetctl, ResetWritesTheDefaults)
{
    struct Case {
        std::string strArgs;
        std::vector<FixtureValue> stored;
        std::vector<RegLine> listed;
    };
    const Case cases[] = {
        {"reset -2",
         Five(8192, 32, 4096, 0, ""),
         {{"MTUSize", "REG_DWORD", "0x2000"},
          {"BufferCount", "REG_DWORD", "0x20"},
          {"BufferSize", "REG_DWORD", "0x1000"},
          {"HeaderSplitSize", "REG_DWORD", "0x0"},
          {"AdapterNodeName", "REG_SZ", ""}}},
        {"reset -2 MTUSize headersplitsize",
         Five(8192, 16, 2048, 0, NODE_NAME),
         {{"MTUSize", "REG_DWORD", "0x2000"},
          {"BufferCount", "REG_DWORD", "0x10"},
          {"BufferSize", "REG_DWORD", "0x800"},
          {"HeaderSplitSize", "REG_DWORD", "0x0"},
          {"AdapterNodeName", "REG_SZ", NODE_NAME}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strArgs);
        BuildDriverTree({Standard('2'), Standard('3')});
        const RegistryTree expected = With(ReadDriverTree(), '2', c.stored);
        ExpectSuccess(Ctl(c.strArgs), {"VTR41NET2\\Parameters"});
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
        ExpectRegQuery('2', c.listed);
        bool bWrote = true;
        ExpectSuccess(CtlWatchingWrites(c.strArgs, &bWrote), {"No change"});
        EXPECT_FALSE(bWrote);
    }
}

// ---- Which adapter --------------------------------------------------------------

// Without -N the adapter "Bind" names, and never another one.
TEST_F(Vtnetctl, BindNamesTheOnlyAdapterTried)
{
    struct Case {
        const char* pszWhat;
        std::vector<FixtureKey> fixture;
        std::string strArgs;
        DWORD dwExit;
        std::vector<std::string> parts;
        std::vector<FixtureValue> written;  // in adapter 3's key
    };
    const std::string strShortBind = std::string("\\Dev\0\0", 6);
    const std::string strBackslashBind = std::string("\\Device\\VTR41NET\\") + '\0' + '\0';
    const FixtureKey nineBound = Linkage(BindList("312456789"));
    const Case cases[] = {
        {"bound adapter shown", {BindsTo('3'), Standard('2'), Standard('3')}, "show", EXIT_OK,
         {"VTR41NET3\\Parameters"}},
        {"bound adapter set", {BindsTo('3'), Standard('2'), Standard('3')}, "set MTUSize=1400", EXIT_OK,
         {"VTR41NET3\\Parameters"}, {Dword("MTUSize", 1400)}},
        {"bound adapter missing", {BindsTo('4'), Standard('2'), Standard('3')}, "set MTUSize=1400",
         EXIT_NOT_READABLE, {"VTR41NET4\\Parameters", "error 2", SystemText(2)}},
        {"no Linkage key", {Standard('2'), Standard('3')}, "show", EXIT_NOT_READABLE,
         {"\"Bind\"", "VTR41NET\\Linkage", "error 2"}},
        {"no Bind value", {{"VTR41NET\\Linkage", {}}, Standard('3')}, "export", EXIT_NOT_READABLE,
         {"\"Bind\"", "error 2"}},
        {"Bind too short", {Linkage(strShortBind), Standard('3')}, "set MTUSize=1400", EXIT_NOT_READABLE,
         {"\"Bind\"", "error 13", SystemText(13)}},
        {"Bind names a backslash", {Linkage(strBackslashBind), Standard('3')}, "show",
         EXIT_NOT_READABLE, {"\"Bind\"", "error 13"}},
        {"nine adapters bound, the first shown", {nineBound, Standard('1'), Standard('3')}, "show", EXIT_OK,
         {"VTR41NET3\\Parameters"}},
        {"nine adapters bound, the first set", {nineBound, Standard('1'), Standard('3')}, "set MTUSize=1400",
         EXIT_OK, {"VTR41NET3\\Parameters"}, {Dword("MTUSize", 1400)}},
        {"Bind longer than nine entries", {Linkage(BindList("3124567891")), Standard('3')}, "show",
         EXIT_NOT_READABLE, {"\"Bind\"", "error 234"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        BuildDriverTree(c.fixture);
        const RegistryTree expected = With(ReadDriverTree(), '3', c.written);
        ExpectRun(Ctl(c.strArgs), c.dwExit, c.parts);
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
    }
}

TEST_F(Vtnetctl, ListShowsEveryAdapterWhoseKeyOpens)
{
    BuildDriverTree({BindsTo('3'),
                     Standard('1'),
                     {Params('3'), {Dword("MTUSize", 9000), Raw("BufferSize", REG_BINARY, std::string("\x00\x10", 2))}},
                     {Params('5'), {}},
                     {"VTR41NET6", {}}});
    const ConsoleRun run = Ctl("list");
    ExpectSuccess(run, {"\"Bind\" names adapter 3"});
    EXPECT_EQ(Tokens(Row(run.strOut, "1")),
              (std::vector<std::string>{"1", "1500", "16", "2048", "128", "\"NODE-0123456789A\""}));
    EXPECT_EQ(Tokens(Row(run.strOut, "3")), (std::vector<std::string>{"3", "9000", "32*", "4096*!", "0*", "\"\"*"}));
    EXPECT_EQ(Tokens(Row(run.strOut, "5")),
              (std::vector<std::string>{"5", "8192*", "32*", "4096*", "0*", "\"\"*"}));
    for (const char* pszAbsent : {"2", "4", "6", "7", "8", "9"})
        EXPECT_EQ(Row(run.strOut, pszAbsent), "") << run.strOut;
}

// ---- Refused access --------------------------------------------------------------

TEST_F(Vtnetctl, RefusedAccessIsReportedAndWritesNothing)
{
    enum class Refusal { Writes, Everything };
    struct Case {
        Refusal refusal;
        std::string strArgs;
        DWORD dwExit;
        std::vector<std::string> parts;
    };
    const std::string strDenied = "error 5: " + SystemText(5);
    const Case cases[] = {
        {Refusal::Writes, "show -2", EXIT_OK, {"VTR41NET2\\Parameters"}},
        {Refusal::Writes, "export -2", EXIT_OK, {"\"MTUSize\"=dword:000005dc"}},
        {Refusal::Writes, "set -2 MTUSize=1400 --what-if", EXIT_OK, {"would be written"}},
        {Refusal::Writes, "list", EXIT_OK, {"NODE-0123456789A"}},
        {Refusal::Writes, "set -2 MTUSize=1400", EXIT_NOT_READABLE,
         {"VTR41NET2\\Parameters", strDenied, "elevated prompt"}},
        {Refusal::Writes, "reset -2", EXIT_NOT_READABLE, {strDenied, "elevated prompt"}},
        {Refusal::Everything, "show -2", EXIT_NOT_READABLE, {"VTR41NET2\\Parameters", strDenied}},
        {Refusal::Everything, "export -2", EXIT_NOT_READABLE, {strDenied}},
        {Refusal::Everything, "set -2 MTUSize=1400 --what-if", EXIT_NOT_READABLE, {strDenied}},
        {Refusal::Everything, "set -2 MTUSize=1400", EXIT_NOT_READABLE, {strDenied, "elevated prompt"}},
        {Refusal::Everything, "list", EXIT_OK, {strDenied}},
        {Refusal::Everything, "list --json", EXIT_OK,
         {"{\"adapter\":\"2\",\"error\":{\"code\":5,\"message\":\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strArgs);
        BuildDriverTree({Standard('1'), Standard('2')});
        const RegistryTree before = ReadDriverTree();
        if (c.refusal == Refusal::Writes)
            RefuseFullAccess(Params('2'));
        else
            RefuseAllAccess(Params('2'));
        const ConsoleRun run = Ctl(c.strArgs);
        ExpectRun(run, c.dwExit, c.parts);
        if (c.strArgs == "list") {
            EXPECT_EQ(RowStart(run.strOut, "1", 2), (std::vector<std::string>{"1", "1500"})) << run.strOut;
            EXPECT_EQ(RowStart(run.strOut, "2", 2),
                      (std::vector<std::string>{"2", c.refusal == Refusal::Writes ? "1500" : "error"}))
                << run.strOut;
        }
        AllowFullAccess("VTR41NET2");
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
    }
}

// ---- A write that fails ------------------------------------------------------

// The adapter's key deleted from outside while the tool holds it open, just
// before its first or its second write: that write fails, and so does putting
// back the value written before it.
TEST_F(Vtnetctl, FailedWriteIsReportedValueByValue)
{
    struct Case {
        int nWrite;
        DWORD dwExit;
        std::vector<std::vector<std::string>> lines;  // the parts of each error line
    };
    const std::string strDeleted = "error 1018: " + SystemText(1018);
    const Case cases[] = {
        {1, EXIT_WRITE_RESTORED, {{"MTUSize", "VTR41NET2\\Parameters", strDeleted}, {"written"}}},
        {2, EXIT_WRITE_LEFT, {{"BufferCount", "VTR41NET2\\Parameters", strDeleted}, {"MTUSize", strDeleted}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nWrite);
        BuildDriverTree({Standard('2')});
        RegistryTree expected = ReadDriverTree();
        expected.erase(Params('2'));
        const ConsoleRun run = RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE),
                                                       "vtnetctl set -2 MTUSize=1400 BufferCount=20",
                                                       c.nWrite, [](HANDLE) { DeleteKey(Params('2')); });
        EXPECT_EQ(run.dwExitCode, c.dwExit) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        const std::vector<std::string> lines = OutputLines(run.strErr);
        ASSERT_EQ(lines.size(), c.lines.size()) << run.strErr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].starts_with("vtnetctl: ")) << lines[i];
            for (const std::string& strPart : c.lines[i])
                EXPECT_TRUE(Contains(lines[i], strPart)) << "'" << strPart << "' in " << lines[i];
        }
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
    }
}

// ---- Another computer -----------------------------------------------------------

TEST_F(Vtnetctl, UnreachableComputerGivesOneClearLine)
{
    BuildDriverTree({Standard('2'), BindsTo('2')});
    const RegistryTree before = ReadDriverTree();
    for (const char* pszArgs : {"list --computer nosuchhost", "show -2 \\\\nosuchhost",
                                "set -2 MTUSize=1400 /computer nosuchhost", "reset \\\\nosuchhost",
                                "export --computer \\\\nosuchhost --as 5", "list /json \\\\nosuchhost"}) {
        SCOPED_TRACE(pszArgs);
        ExpectError(Ctl(pszArgs), EXIT_NOT_READABLE,
                    {"\\\\nosuchhost", "error 53: " + SystemText(53), "Remote Registry"});
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// The computer's own name reaches its own registry, whichever way it is given.
TEST_F(Vtnetctl, OwnComputerNameIsThisRegistry)
{
    const std::string strName = LocalComputerName();
    std::string strLower = strName;
    for (char& ch : strLower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    BuildDriverTree({Standard('2')});
    DWORD lMtu = 1400;
    for (const std::string& strOption :
         {"--computer " + strName, "/computer " + strLower, "\\\\" + strName, "--computer \\\\" + strLower}) {
        SCOPED_TRACE(strOption);
        const RegistryTree before = ReadDriverTree();
        const std::vector<std::string> plain = OutputLines(Ctl("show -2").strOut);
        ASSERT_GT(plain.size(), 1u);
        const ConsoleRun show = Ctl("show -2 " + strOption);
        ExpectSuccess(show, {});
        std::vector<std::string> lines = OutputLines(show.strOut);
        ASSERT_EQ(lines.size(), plain.size()) << show.strOut;
        EXPECT_TRUE(lines[0].starts_with("Computer ")) << lines[0];
        EXPECT_TRUE(Contains(lines[0], "VTR41NET2\\Parameters")) << lines[0];
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
                  std::vector<std::string>(plain.begin() + 1, plain.end()));

        ++lMtu;
        ExpectSuccess(Ctl("set -2 MTUSize=" + std::to_string(lMtu) + " " + strOption), {"written"});
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(With(before, '2', {Dword("MTUSize", lMtu)})));
        ExpectRegQuery('2', {{"MTUSize", "REG_DWORD", HexText(lMtu)},
                             {"BufferCount", "REG_DWORD", "0x10"},
                             {"BufferSize", "REG_DWORD", "0x800"},
                             {"HeaderSplitSize", "REG_DWORD", "0x80"},
                             {"AdapterNodeName", "REG_SZ", NODE_NAME}});
    }
}

// ---- Export, imported by Wine's own tools, loaded by the dialog --------------

std::string WriteTempFile(const std::string& strName, const std::string& strBytes)
{
    char acDir[MAX_PATH];
    GetTempPathA(sizeof acDir, acDir);
    const std::string strPath = std::string(acDir) + strName;
    const HANDLE hFile =
        CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD dwWritten = 0;
    const bool bWritten = hFile != INVALID_HANDLE_VALUE &&
                          WriteFile(hFile, strBytes.data(), static_cast<DWORD>(strBytes.size()), &dwWritten,
                                    nullptr) &&
                          dwWritten == strBytes.size();
    if (hFile != INVALID_HANDLE_VALUE)
        CloseHandle(hFile);
    if (!bWritten)
        throw std::runtime_error("cannot write " + strPath);
    return strPath;
}

// Adapter 1's effective values, exported as adapter 5's, imported by each of
// Wine's two importers in turn: adapter 5's key then holds them as a save
// stores them, and the dialog loads them.
void ExpectExportImports(const std::vector<FixtureValue>& stored, const std::vector<FixtureValue>& saved,
                         const std::vector<std::string>& fields)
{
    BuildDriverTree({{Params('1'), stored}});
    RegistryTree expected = With(ReadDriverTree(), '5', saved);
    expected["VTR41NET5"];
    const ConsoleRun exported = Ctl("export -1 --as 5");
    ExpectSuccess(exported, {"[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET5\\Parameters]"});
    ASSERT_TRUE(exported.strOut.starts_with("Windows Registry Editor Version 5.00\r\n")) << exported.strOut;
    const std::string strFile = WriteTempFile("vtnetctl-export.reg", exported.strOut);

    const std::array<std::pair<std::string, std::string>, 2> importers = {{
        {SystemDirectoryFile("reg.exe"), "reg import \"" + strFile + "\""},
        {WindowsDirectoryFile("regedit.exe"), "regedit /s \"" + strFile + "\""},
    }};
    for (const auto& [strExe, strCommandLine] : importers) {
        SCOPED_TRACE(strCommandLine);
        BuildDriverTree({{Params('1'), stored}});
        const ConsoleRun imported = RunConsole(strExe, strCommandLine);
        ASSERT_EQ(imported.dwExitCode, 0u) << imported.strOut << imported.strErr;
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(expected));
        EXPECT_EQ(DialogFields('5'), fields);
    }
    DeleteFileA(strFile.c_str());
}

TEST_F(Vtnetctl, ExportImportsUnderAnotherAdapter)
{
    // Stored in other forms, or not at all: the file holds the effective set.
    ExpectExportImports({Dword("MTUSize", 9000), Raw("BufferCount", REG_BINARY, std::string("\x40\0\0\0", 4)),
                         Dword("BufferSize", 0x1000), Text("AdapterNodeName", "Quote\"Back\\slash")},
                        Five(9000, 64, 4096, 0, "Quote\"Back\\slash"),
                        {"5", "9000", "64", "4096", "0", "Quote\"Back\\slash"});
}

TEST_F(Vtnetctl, ExportOfANonAsciiNameImportsUnchanged)
{
    ASSERT_EQ(GetACP(), 1252u) << "the test runs with LC_ALL=C.UTF-8, which Wine maps to code page 1252";
    const std::string strName = "NODE-\xE9\xC9\xFC" "3456789A";
    ExpectExportImports(Five(1500, 16, 2048, 128, strName), Five(1500, 16, 2048, 128, strName),
                        {"5", "1500", "16", "2048", "128", strName});
}

// Under 932 the trail byte of ソ (83 5C) and 表 (95 5C) is a backslash's:
// escaped as one, reg import would refuse the value and still exit 0.
TEST_F(Vtnetctl, ExportUnderADoubleByteCodePageImportsUnchanged)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "runs as e2e.cp932, under code page 932";
    for (const char* pszPair : {"\x83\x5c", "\x95\x5c"}) {
        std::string strName;
        for (int n = 0; n < 8; ++n)
            strName += pszPair;
        ExpectExportImports(Five(1500, 16, 2048, 128, strName), Five(1500, 16, 2048, 128, strName),
                            {"5", "1500", "16", "2048", "128", strName});
    }
}

TEST_F(Vtnetctl, ExportRefusesASetThatFailsItsChecks)
{
    BuildDriverTree({{Params('1'), Five(139, 16, 2048, 128, NODE_NAME)}});
    const ConsoleRun run = Ctl("export -1 --as 5");
    ExpectError(run, EXIT_CHECK_FAILED, {ProductString(IDS_MTU_SIZE_RANGE)});
}

// Values that export cannot give in a save's form are given as their type
// and bytes: reg import then holds each as adapter 1 holds it, as Wine's reg
// query lists them, and the dialog reads what it read there.
TEST_F(Vtnetctl, ExportGivesValuesAsHeldAndImportsThemSo)
{
    const std::vector<FixtureValue> held = {Raw("BufferCount", REG_DWORD_BIG_ENDIAN, std::string("\x40\0\0\0", 4)),
                                            Raw("HeaderSplitSize", REG_QWORD, std::string("\x80\0\0\0\0\0\0\0", 8)),
                                            Raw("AdapterNodeName", REG_BINARY, std::string("NODE-0123456789A\0\xfe", 18))};
    std::vector<FixtureValue> stored = held;
    stored.push_back(Raw("MTUSize", REG_BINARY, std::string("\xdc\x05\0\0", 4)));
    std::vector<FixtureValue> saved = held;
    saved.push_back(Dword("MTUSize", 1500));
    saved.push_back(Dword("BufferSize", 4096));
    ExpectExportImports(stored, saved, {"5", "1500", "64", "4096", "0", NODE_NAME});
    const std::set<std::string> source = RegQueryLines('1');
    const std::set<std::string> imported = RegQueryLines('5');
    for (const char* pszName : {"BufferCount", "HeaderSplitSize", "AdapterNodeName"}) {
        const auto line = std::find_if(source.begin(), source.end(), [&](const std::string& strLine) {
            return strLine.starts_with(std::string("    ") + pszName + "    ");
        });
        ASSERT_NE(line, source.end()) << pszName;
        EXPECT_EQ(imported.count(*line), 1u) << *line;
    }
}

// Under 932 a lead byte before a quote is no character with it: a name held
// as bytes that hold 81 22 is shown with the quote escaped, and exported as
// its type and bytes, which Wine's reg import stores as adapter 1 holds them.
TEST_F(Vtnetctl, BinaryNameUnderADoubleByteCodePageIsGivenAsHeld)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "runs as e2e.cp932, under code page 932";
    const std::string strName("NODE-0123\x81\"ABCDE\0", 17);
    BuildDriverTree({{Params('1'), {Dword("MTUSize", 1500), Dword("BufferCount", 16), Dword("BufferSize", 2048),
                                    Dword("HeaderSplitSize", 128), Raw("AdapterNodeName", REG_BINARY, strName)}}});
    ExpectSuccess(Ctl("show -1"), {"\"NODE-0123\\x81\\\"ABCDE\"", "stored as REG_BINARY, not a string type"});
    const ConsoleRun exported = Ctl("export -1 --as 5");
    ExpectSuccess(exported, {"\"AdapterNodeName\"=hex(3):4e,4f,44,45,2d,30,31,32,33,81,22,41,42,43,44,45,00\r\n"});
    const std::string strFile = WriteTempFile("vtnetctl-export.reg", exported.strOut);
    const ConsoleRun imported = RunConsole(SystemDirectoryFile("reg.exe"), "reg import \"" + strFile + "\"");
    DeleteFileA(strFile.c_str());
    ASSERT_EQ(imported.dwExitCode, 0u) << imported.strOut << imported.strErr;
    EXPECT_EQ(RegQueryLines('5'), RegQueryLines('1'));
}

// ---- A console window ---------------------------------------------------------

WindowRun CtlInWindow(const std::wstring& wstrArgs)
{
    return RunInConsoleWindow(WindowsPath(VTNETCTL_EXE), L"vtnetctl " + wstrArgs);
}

bool ShowsText(const WindowRun& run, const std::wstring& wstrPart)
{
    return std::any_of(run.rows.begin(), run.rows.end(),
                       [&](const std::wstring& wstrRow) { return wstrRow.find(wstrPart) != std::wstring::npos; });
}

// The window's rows that hold anything, for a failure's message.
std::string ScreenText(const WindowRun& run)
{
    std::string strText;
    for (const std::wstring& wstrRow : run.rows) {
        for (wchar_t wch : wstrRow) {
            char acUnit[8];
            std::snprintf(acUnit, sizeof acUnit, wch < 0x80 ? "%c" : "<%04X>", static_cast<unsigned>(wch));
            strText += acUnit;
        }
        strText += wstrRow.empty() ? "" : "\n";
    }
    return strText;
}

// Characters beyond ASCII that the ANSI code page holds: one byte each under
// 1252, two under 932 (日 is 93 FA, and FA is a lead byte too), three under
// UTF-8.
std::wstring HeldCharacters()
{
    return GetACP() == 1252 ? L"\u00e9\u00c9\u00fc" : L"\u65e5\u672c";
}

// A console window shows what the registry holds, in a JSON document (UTF-8)
// as in text (the ANSI code page).
TEST_F(Vtnetctl, ConsoleWindowCodePageShowsDocumentsAndTextAsStored)
{
    const std::wstring wstrName = L"NODE-" + HeldCharacters() + L"-01";
    BuildDriverTree({Standard('1')});
    StoreTextWide('1', L"AdapterNodeName", wstrName);
    const WindowRun json = CtlInWindow(L"show -1 --json");
    EXPECT_EQ(json.dwExitCode, EXIT_OK);
    EXPECT_TRUE(ShowsText(json, L"\"AdapterNodeName\":{\"value\":\"" + wstrName + L"\"")) << ScreenText(json);
    const WindowRun text = CtlInWindow(L"show -1");
    EXPECT_EQ(text.dwExitCode, EXIT_OK);
    EXPECT_TRUE(ShowsText(text, L"\"" + wstrName + L"\"")) << ScreenText(text);
}

// The tool writes its streams 1024 bytes at a time: a character that the
// first write ends within shows whole, and so do those after it. Under 932
// they are read from its trail byte on, which leads too: the characters run
// on for more than the 512 bytes the tool converts at a time, so that a
// reading that took a trail byte for a lead byte would cut one.
TEST_F(Vtnetctl, ConsoleWindowCodePageShowsACharacterSplitBetweenWrites)
{
    constexpr std::size_t WRITE_SIZE = 1024;
    const std::wstring wstrCharacters(300, HeldCharacters()[0]);
    // Where an unknown option's text starts in its error line.
    const std::size_t nStart = CtlWide(L"show --" + wstrCharacters).strErr.find("--") + 2;
    ASSERT_LT(nStart, WRITE_SIZE);
    const std::wstring wstrOption = L"--" + std::wstring(WRITE_SIZE - 1 - nStart, L'x') + wstrCharacters;
    char acFirst[8];
    const int nFirst = WideCharToMultiByte(CP_ACP, 0, wstrCharacters.c_str(), 1, acFirst, sizeof acFirst,
                                           nullptr, nullptr);
    ASSERT_GT(nFirst, 0);
    const ConsoleRun redirected = CtlWide(L"show " + wstrOption);
    ASSERT_EQ(redirected.strErr.substr(WRITE_SIZE - 1, static_cast<std::size_t>(nFirst)),
              std::string(acFirst, static_cast<std::size_t>(nFirst)))
        << "the first character starts at the last byte of the first write";
    const WindowRun run = CtlInWindow(L"show " + wstrOption);
    EXPECT_EQ(run.dwExitCode, EXIT_USAGE);
    EXPECT_TRUE(ShowsText(run, L"vtnetctl: unknown option '" + wstrOption + L"'")) << ScreenText(run);
}

// ---- The dialog and the tool see the same values -----------------------------

TEST_F(Vtnetctl, DialogShowsWhatSetWrote)
{
    BuildDriverTree({Standard('2')});
    ExpectSuccess(Ctl("set -2 MTUSize=9000 BufferCount=64 BufferSize=0x1000 HeaderSplitSize=256 "
                      "AdapterNodeName=ABCDEFGHIJKLMNOP"),
                  {"written"});
    EXPECT_EQ(DialogFields('2'), (std::vector<std::string>{"2", "9000", "64", "4096", "256", "ABCDEFGHIJKLMNOP"}));
}

TEST_F(Vtnetctl, ShowReportsWhatTheDialogSaved)
{
    BuildDriverTree({Standard('2')});
    {
        ProductSession session(ProductExePath(), "\"" + ProductExePath() + "\" -2");
        session.AwaitSettled();
        const std::pair<int, const char*> typed[] = {{IDC_MTU_SIZE, "1400"},
                                                     {IDC_BUFFER_COUNT, "20"},
                                                     {IDC_BUFFER_SIZE, "4096"},
                                                     {IDC_HEADER_SPLIT_SIZE, "64"},
                                                     {IDC_ADAPTER_NODE_NAME, "WXYZ0123456789AB"}};
        for (const auto& [nId, pszText] : typed)
            session.SetFieldText(nId, pszText);
        session.Click(IDC_OK);
        session.AwaitExit();
    }
    const ConsoleRun show = Ctl("show -2");
    ExpectSuccess(show, {});
    // Value, effective, default, stored.
    EXPECT_EQ(RowStart(show.strOut, "MTUSize", 5),
              (std::vector<std::string>{"MTUSize", "1400", "8192", "REG_DWORD", "(4"}));
    EXPECT_EQ(RowStart(show.strOut, "BufferCount", 5),
              (std::vector<std::string>{"BufferCount", "20", "32", "REG_DWORD", "(4"}));
    EXPECT_EQ(RowStart(show.strOut, "BufferSize", 5),
              (std::vector<std::string>{"BufferSize", "4096", "4096", "REG_DWORD", "(4"}));
    EXPECT_EQ(RowStart(show.strOut, "HeaderSplitSize", 5),
              (std::vector<std::string>{"HeaderSplitSize", "64", "0", "REG_DWORD", "(4"}));
    EXPECT_EQ(RowStart(show.strOut, "AdapterNodeName", 5),
              (std::vector<std::string>{"AdapterNodeName", "\"WXYZ0123456789AB\"", "\"\"", "REG_SZ", "(34"}));
    EXPECT_TRUE(Contains(show.strOut, "The effective values pass every check.")) << show.strOut;
    // The dialog stores each value in exactly the form the tool writes.
    bool bWrote = true;
    ExpectSuccess(CtlWatchingWrites("set -2 MTUSize=1400 BufferCount=20 BufferSize=4096 HeaderSplitSize=64 "
                                    "AdapterNodeName=WXYZ0123456789AB",
                                    &bWrote),
                  {"No change"});
    EXPECT_FALSE(bWrote);
}

}  // namespace

// ---- Desired state from a file ---------------------------------------------

namespace {

const std::string FLEET_FILE = R"({"adapters": [
  {"adapter": "1", "MTUSize": 9000, "BufferSize": 4096, "AdapterNodeName": "VTR4150-ADAPT-01"},
  {"adapter": "2", "BufferCount": 64}
]})";

// The tree FLEET_FILE asks for, starting from adapters 1 and 2 as Standard.
RegistryTree FleetTree(const RegistryTree& standard)
{
    return With(With(standard, '1', {Dword("MTUSize", 9000), Dword("BufferSize", 4096),
                                     Text("AdapterNodeName", "VTR4150-ADAPT-01")}),
                '2', {Dword("BufferCount", 64)});
}

// The file's bytes; empty when it cannot be read.
std::string ReadWideFile(const std::wstring& wstrPath)
{
    const HANDLE hFile = CreateFileW(wstrPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return "";
    std::string strText;
    char acChunk[4096];
    DWORD dwRead = 0;
    while (ReadFile(hFile, acChunk, sizeof acChunk, &dwRead, nullptr) && dwRead != 0)
        strText.append(acChunk, dwRead);
    CloseHandle(hFile);
    return strText;
}

}  // namespace

// capture on one registry, apply on another: Wine has one, so the second is
// the first changed in between, judged by reg.exe.
TEST_F(Vtnetctl, CaptureThenApplyMakesTheAdaptersEqual)
{
    BuildDriverTree({{Params('1'), Five(9000, 64, 4096, 0, "VTR4150-ADAPT-01")}, Standard('2')});
    const ConsoleRun capture = Ctl("capture");
    ExpectSuccess(capture, {"\"adapter\": \"1\"", "\"adapter\": \"2\""});
    const RegistryTree captured = ReadDriverTree();
    const std::string strFile = WriteTempFile("vtnetctl-captured.json", capture.strOut);

    BuildDriverTree({Standard('1'), {Params('2'), {Dword("MTUSize", 9000), Raw("BufferSize", REG_BINARY, "xy")}}});
    const ConsoleRun differs = Ctl("test \"" + strFile + "\"");
    EXPECT_EQ(differs.dwExitCode, EXIT_DIFFERS) << differs.strErr;
    EXPECT_TRUE(Contains(differs.strOut, "  MTUSize          1500 -> 9000\r\n")) << differs.strOut;
    ExpectSuccess(Ctl("apply \"" + strFile + "\""), {"Written: "});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(captured));
    ExpectRegQuery('2', {{"MTUSize", "REG_DWORD", "0x5dc"}, {"BufferCount", "REG_DWORD", "0x10"},
                         {"BufferSize", "REG_DWORD", "0x800"}, {"HeaderSplitSize", "REG_DWORD", "0x80"},
                         {"AdapterNodeName", "REG_SZ", NODE_NAME}});

    bool bWrote = true;
    ExpectSuccess(CtlWatchingWrites("apply \"" + strFile + "\"", &bWrote), {"In the desired state: nothing was written."});
    EXPECT_FALSE(bWrote);
    ExpectSuccess(Ctl("test \"" + strFile + "\""), {"In the desired state"});
    DeleteFileA(strFile.c_str());
}

// Each kind of error keeps its own code, for test and apply, and writes nothing.
TEST_F(Vtnetctl, DesiredStateErrorsWriteNothing)
{
    struct Case {
        std::string strFile;
        DWORD dwExit;
        std::string strPart;
    };
    const Case cases[] = {
        {"{\"adapters\": [{\"adapter\": \"1\", \"MTUSize\": 9000.5}]}", EXIT_USAGE, "(adapters[0].MTUSize): expected"},
        {"{\"adapters\": [{\"adapter\": \"1\", \"Speed\": 9}]}", EXIT_USAGE, "adapters[0]"},
        // Under 1252 the file's UTF-8 name cannot become ANSI.
        {"{\"adapters\": [{\"adapter\": \"1\", \"AdapterNodeName\": \"\xd0\x96OLE-ADAPTER-001\"}]}", EXIT_USAGE,
         "holds U+0416"},
        {"{\"adapters\": [{\"adapter\": \"1\", \"MTUSize\": 9000}, {\"adapter\": \"2\", \"HeaderSplitSize\": 4096}]}",
         EXIT_CHECK_FAILED, "adapter 2: " + ProductString(IDS_HEADER_SPLIT_SIZE_RANGE)},
        {"{\"adapters\": [{\"adapter\": \"1\", \"MTUSize\": 9000}, {\"adapter\": \"3\"}]}", EXIT_NOT_READABLE,
         "adapter 3 is not configured on this computer"},
        {"{\"adapters\": []}", EXIT_USAGE, "names no adapter"},
    };
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strPart);
        const std::string strFile = WriteTempFile("vtnetctl-bad.json", c.strFile);
        for (const char* pszCommand : {"test", "apply"})
            ExpectError(Ctl(std::string(pszCommand) + " \"" + strFile + "\""), c.dwExit, {c.strPart});
        DeleteFileA(strFile.c_str());
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// A file that an adapter's stored values keep apply from setting: test
// reports the difference, the check it meets and the member that fixes it;
// apply refuses it; once the file names that member, apply sets it.
TEST_F(Vtnetctl, ADriftThatApplyRefusesIsReportedByTest)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    const std::string strFile = WriteTempFile(
        "vtnetctl-drift.json", "{\"adapters\": [{\"adapter\": \"1\"}, {\"adapter\": \"2\", \"MTUSize\": 60000}]}");
    const ConsoleRun test = Ctl("test \"" + strFile + "\"");
    EXPECT_EQ(test.dwExitCode, EXIT_DIFFERS) << test.strErr;
    EXPECT_EQ(OutputLines(test.strOut),
              (std::vector<std::string>{
                  "Adapter 1: HKLM\\SYSTEM\\CurrentControlSet\\Services\\" + Params('1') + ": as described",
                  "Adapter 2: HKLM\\SYSTEM\\CurrentControlSet\\Services\\" + Params('2'),
                  "  MTUSize          1500 -> 60000",
                  "  Refused: " + ProductString(IDS_MTU_BUFFER_SIZE) +
                      ": MTUSize 60000 (given) needs BufferSize at least 2609; BufferSize is 2048 (stored).",
                  "  In the way: BufferSize 2048 (stored); the file replaces it with \"BufferSize\": ... in adapter "
                  "2's entry.",
                  "Differs: apply refuses the file as it stands, for adapter 2; nothing was written."}));
    ExpectError(Ctl("apply \"" + strFile + "\""), EXIT_CHECK_FAILED, {"adapter 2: " + ProductString(IDS_MTU_BUFFER_SIZE)});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));

    const std::string strFixed = WriteTempFile(
        "vtnetctl-drift.json", "{\"adapters\": [{\"adapter\": \"2\", \"MTUSize\": 60000, \"BufferSize\": 4096}]}");
    ExpectSuccess(Ctl("apply \"" + strFixed + "\""), {"Written: 2 values on 1 adapter."});
    ExpectRegQuery('2', {{"MTUSize", "REG_DWORD", HexText(60000)}, {"BufferCount", "REG_DWORD", HexText(16)},
                         {"BufferSize", "REG_DWORD", HexText(4096)}, {"HeaderSplitSize", "REG_DWORD", HexText(128)},
                         {"AdapterNodeName", "REG_SZ", NODE_NAME}});
    DeleteFileA(strFixed.c_str());
}

// "*" on a machine of its own: every adapter there is, its own entry winning
// per value, judged by reg.exe; none at all is exit 4. check FILE judges the
// same file without any key.
TEST_F(Vtnetctl, EveryAdapterNamesThoseThereAre)
{
    const std::string strFile = WriteTempFile(
        "vtnetctl-every.json", "{\"adapters\": [{\"adapter\": \"*\", \"MTUSize\": 9000, \"BufferSize\": 4096},\n"
                               " {\"adapter\": \"4\", \"MTUSize\": 3000}]}");
    BuildDriverTree({Standard('2'), Standard('4')});
    const ConsoleRun apply = Ctl("apply \"" + strFile + "\"");
    ExpectSuccess(apply, {"Written: 4 values on 2 adapters."});
    EXPECT_LT(apply.strOut.find("Adapter 2:"), apply.strOut.find("Adapter 4:")) << apply.strOut;
    ExpectRegQuery('2', {{"MTUSize", "REG_DWORD", "0x2328"}, {"BufferCount", "REG_DWORD", "0x10"},
                         {"BufferSize", "REG_DWORD", "0x1000"}, {"HeaderSplitSize", "REG_DWORD", "0x80"},
                         {"AdapterNodeName", "REG_SZ", NODE_NAME}});
    ExpectRegQuery('4', {{"MTUSize", "REG_DWORD", "0xbb8"}, {"BufferCount", "REG_DWORD", "0x10"},
                         {"BufferSize", "REG_DWORD", "0x1000"}, {"HeaderSplitSize", "REG_DWORD", "0x80"},
                         {"AdapterNodeName", "REG_SZ", NODE_NAME}});
    ExpectSuccess(Ctl("test \"" + strFile + "\""), {"In the desired state"});

    RemoveDriverTree();
    const std::string strAlone = WriteTempFile("vtnetctl-every-alone.json",
                                               "{\"adapters\": [{\"adapter\": \"*\", \"MTUSize\": 9000}]}");
    for (const char* pszCommand : {"test", "apply"})
        ExpectError(Ctl(std::string(pszCommand) + " \"" + strAlone + "\""), EXIT_NOT_READABLE,
                    {"names every adapter (\"*\") and no other, and this computer has none", "error 2"});
    ExpectSuccess(Ctl("check \"" + strFile + "\""),
                  {"Adapter * (every other adapter): the values pass every check: MTUSize=9000, BufferCount=32, "
                   "BufferSize=4096,",
                   "Adapter 4: the values pass every check: MTUSize=3000,"});
    ExpectSuccess(Ctl("check \"" + strAlone + "\""), {"Adapter * (every adapter): "});
    EXPECT_EQ(Describe(ReadDriverTree()), "");
    DeleteFileA(strFile.c_str());
    DeleteFileA(strAlone.c_str());
}

// check FILE fails where apply of the file would, each entry merged with "*".
TEST_F(Vtnetctl, CheckOfAFileJudgesEachEntry)
{
    RemoveDriverTree();
    const std::string strFile = WriteTempFile(
        "vtnetctl-check.json", "{\"adapters\": [{\"adapter\": \"*\", \"BufferSize\": 512},"
                               " {\"adapter\": \"1\", \"MTUSize\": 12000}]}");
    const ConsoleRun check = Ctl("check \"" + strFile + "\"");
    EXPECT_EQ(check.dwExitCode, EXIT_CHECK_FAILED) << check.strErr;
    EXPECT_EQ(check.strErr, "vtnetctl: adapter 1: " + ProductString(IDS_MTU_BUFFER_SIZE) +
                                ": MTUSize 12000 (given) needs BufferSize at least 522; BufferSize is 512 (given).\r\n");
    EXPECT_EQ(check.strOut, "Adapter * (every other adapter): the values pass every check: MTUSize=8192, "
                            "BufferCount=32, BufferSize=512, HeaderSplitSize=0, AdapterNodeName=\"\"\r\n");
    ExpectError(Ctl("check \"" + strFile + "\" MTUSize=9000"), EXIT_USAGE, {"takes one FILE or NAME=VALUE..., not both"});
    ExpectError(Ctl("check MTUSize=9000 \"" + strFile + "\""), EXIT_USAGE, {"takes one FILE or NAME=VALUE..., not both"});
    EXPECT_EQ(Describe(ReadDriverTree()), "");
    DeleteFileA(strFile.c_str());
}

// At a prompt with nothing piped in, the DSC operations that read an instance
// stop at once, as the one JSON line DSC shows, rather than wait for an end
// of input nobody types (the run's timeout would catch the wait).
TEST_F(Vtnetctl, DscRefusesToAwaitAnInstanceOnAConsole)
{
    BuildDriverTree({Standard('2')});
    const RegistryTree before = ReadDriverTree();
    for (const char* pszOperation : {"get", "test", "set", "whatif"}) {
        SCOPED_TRACE(pszOperation);
        const ConsoleRun run =
            RunConsoleOnConsoleInput(WindowsPath(VTNETCTL_EXE), std::string("vtnetctl dsc ") + pszOperation);
        EXPECT_EQ(run.dwExitCode, EXIT_USAGE);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, "{\"error\":\"the instance is read from standard input, which is a console here: "
                              "pipe it in, as DSC does; nothing was read or written\"}\r\n");
    }
    // export reads no instance.
    const ConsoleRun exported = RunConsoleOnConsoleInput(WindowsPath(VTNETCTL_EXE), "vtnetctl dsc export");
    EXPECT_EQ(exported.dwExitCode, EXIT_OK) << exported.strErr;
    EXPECT_TRUE(Contains(exported.strOut, "{\"adapter\":\"2\",")) << exported.strOut;
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// test - and apply - at a prompt with nothing piped in stop at once, as dsc
// does, rather than hold the lock, or the prompt, for an input nobody types.
TEST_F(Vtnetctl, FileFromAConsoleIsRefusedAtOnce)
{
    BuildDriverTree({Standard('1')});
    const RegistryTree before = ReadDriverTree();
    for (const char* pszCommand : {"test", "apply"}) {
        SCOPED_TRACE(pszCommand);
        const ConsoleRun run =
            RunConsoleOnConsoleInput(WindowsPath(VTNETCTL_EXE), std::string("vtnetctl ") + pszCommand + " -");
        EXPECT_EQ(run.dwExitCode, EXIT_USAGE);
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, std::string("vtnetctl: FILE - is read from standard input, which is a console here: "
                                          "pipe it in, as in: type state.json | vtnetctl ") +
                                  pszCommand + " -; nothing was read or written\r\n");
    }
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// Ended from outside between two writes: each value is as it was or as
// wanted, none half-written, and a second apply completes the file.
TEST_F(Vtnetctl, ApplyEndedBetweenWritesIsCompletedByTheNext)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    const RegistryTree wanted = FleetTree(before);
    const std::string strFile = WriteTempFile("vtnetctl-fleet.json", FLEET_FILE);
    for (int nWrite : {2, 4}) {
        SCOPED_TRACE(nWrite);
        BuildDriverTree({Standard('1'), Standard('2')});
        const ConsoleRun killed = RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"",
                                                          nWrite, [](HANDLE hProcess) { TerminateProcess(hProcess, 99); });
        EXPECT_EQ(killed.dwExitCode, 99u);
        const RegistryTree halfway = ReadDriverTree();
        int nDone = 0;
        for (const auto& [strKey, values] : wanted)
            for (const auto& [strName, value] : values) {
                const StoredValue& now = halfway.at(strKey).at(strName);
                EXPECT_TRUE(now == value || now == before.at(strKey).at(strName)) << strKey << " " << strName;
                nDone += now == value && !(value == before.at(strKey).at(strName)) ? 1 : 0;
            }
        EXPECT_EQ(nDone, nWrite - 1);
        ExpectSuccess(Ctl("apply \"" + strFile + "\""), {"Written: "});
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(wanted));
    }
    DeleteFileA(strFile.c_str());
}

// What a run says when it finds the lock held and waits for it.
constexpr const char* WAITING_1_S = "vtnetctl: waiting up to 1 s for another change to end";

// A second apply on a thread of its own, started while the first is held
// at a write: its result, and what it found at its own first write.
struct SecondApply {
    std::string strCommandLine;
    ConsoleRun run;
    std::string strFailure;   // why it could not be run to its end
    bool bWrote = false;
    std::string strTreeAtWrite;
};

DWORD WINAPI RunSecondApply(void* pContext)
{
    auto& second = *static_cast<SecondApply*>(pContext);
    try {
        second.run = RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE), second.strCommandLine, 1, [&](HANDLE) {
            second.bWrote = true;
            second.strTreeAtWrite = Describe(ReadDriverTree());
        });
    } catch (const std::exception& e) {
        second.strFailure = e.what();
    }
    return 0;
}

// Two applies at once: the second waits while the first, held after its
// first write, holds the change lock; with a short --wait it gives up and
// writes nothing; otherwise it starts only once the first has ended, from
// the first's file fully applied, and ends with its own fully applied.
TEST_F(Vtnetctl, SecondApplyWaitsForTheFirstToEnd)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    const std::string strFirst = WriteTempFile("vtnetctl-fleet.json", FLEET_FILE);
    const std::string strSecond = WriteTempFile(
        "vtnetctl-second.json",
        R"({"adapters": [{"adapter": "1", "MTUSize": 1400, "BufferSize": 2048}, {"adapter": "2", "BufferCount": 32}]})");
    const RegistryTree secondWanted =
        With(With(FleetTree(before), '1', {Dword("MTUSize", 1400), Dword("BufferSize", 2048)}), '2',
             {Dword("BufferCount", 32)});
    // Time for the second to reach its wait before the first goes on; a slower
    // start proves less here, but fails nothing, as every check is on order.
    constexpr DWORD REACH_WAIT_MS = 2000;
    constexpr DWORD END_TIMEOUT_MS = 90000;

    SecondApply second;
    second.strCommandLine = "vtnetctl apply \"" + strSecond + "\" --wait 300";
    HANDLE hThread = nullptr;
    std::string strHalfway;
    ConsoleRun gaveUp;
    std::string strAfterGaveUp;
    bool bEndedWhileHeld = true;
    std::string strWhileHeld;
    const ConsoleRun first = RunConsolePausedAtWrite(
        WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFirst + "\"", 2, [&](HANDLE) {
            strHalfway = Describe(ReadDriverTree());
            gaveUp = Ctl("apply \"" + strSecond + "\" /wait 1");
            strAfterGaveUp = Describe(ReadDriverTree());
            hThread = CreateThread(nullptr, 0, RunSecondApply, &second, 0, nullptr);
            bEndedWhileHeld = hThread == nullptr || WaitForSingleObject(hThread, REACH_WAIT_MS) != WAIT_TIMEOUT;
            strWhileHeld = Describe(ReadDriverTree());
        });
    ASSERT_NE(hThread, nullptr);
    const bool bSecondEnded = WaitForSingleObject(hThread, END_TIMEOUT_MS) == WAIT_OBJECT_0;
    CloseHandle(hThread);
    ASSERT_TRUE(bSecondEnded);

    ExpectSuccess(first, {"Written: "});
    EXPECT_EQ(strHalfway, Describe(With(before, '1', {Dword("MTUSize", 9000)})));
    // It said that it waited, then gave up.
    const std::vector<std::string> gaveUpLines = OutputLines(gaveUp.strErr);
    EXPECT_EQ(gaveUp.dwExitCode, EXIT_CHANGE_IN_PROGRESS);
    EXPECT_EQ(gaveUp.strOut, "");
    ASSERT_EQ(gaveUpLines.size(), 2u) << gaveUp.strErr;
    EXPECT_EQ(gaveUpLines[0], WAITING_1_S);
    for (const char* pszPart : {"vtnetctl: another change of the adapters is in progress", "after waiting 1 s",
                                "nothing was read or written"})
        EXPECT_TRUE(Contains(gaveUpLines[1], pszPart)) << gaveUpLines[1];
    EXPECT_EQ(strAfterGaveUp, strHalfway);
    EXPECT_FALSE(bEndedWhileHeld);
    EXPECT_EQ(strWhileHeld, strHalfway);

    EXPECT_EQ(second.strFailure, "");
    EXPECT_TRUE(second.bWrote);
    // Whether it had to wait depends on how soon it started; it says so once at most.
    const std::string strWaited = "vtnetctl: waiting up to 300 s for another change to end\r\n";
    EXPECT_TRUE(second.run.strErr.empty() || second.run.strErr == strWaited) << second.run.strErr;
    // The lock is given up after the last write, before the first has
    // written its report and ended: by the second's first write the first's
    // file is applied whole.
    EXPECT_EQ(second.strTreeAtWrite, Describe(FleetTree(before)));
    EXPECT_EQ(second.run.dwExitCode, EXIT_OK) << second.run.strErr;
    EXPECT_TRUE(Contains(second.run.strOut, "Written: ")) << second.run.strOut;
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(secondWanted));
    DeleteFileA(strFirst.c_str());
    DeleteFileA(strSecond.c_str());
}

// An apply ended from outside while it holds the lock, as a waiting run has
// the lock open: the mutex is abandoned, and the next apply takes it over,
// says so, and completes the file from what the first left. Under Wine the
// lock is the Global\ mutex, which this test opens by that name as a waiting
// run would; with no run holding it open, a mutex ends with its holder and
// there is nothing to take over.
TEST_F(Vtnetctl, ALockLeftByAnEndedApplyIsTakenOverByTheNext)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree wanted = FleetTree(ReadDriverTree());
    const std::string strFile = WriteTempFile("vtnetctl-fleet.json", FLEET_FILE);
    HANDLE hLock = nullptr;
    const ConsoleRun killed = RunConsolePausedAtWrite(
        WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"", 2, [&](HANDLE hProcess) {
            hLock = OpenMutexW(SYNCHRONIZE, FALSE, L"Global\\Vantrel.VTR41NET.vtnetctl.changes");
            TerminateProcess(hProcess, 99);
        });
    ASSERT_NE(hLock, nullptr) << GetLastError();
    EXPECT_EQ(killed.dwExitCode, 99u);
    const ConsoleRun next = Ctl("apply \"" + strFile + "\" --wait 5");
    CloseHandle(hLock);
    EXPECT_EQ(next.dwExitCode, EXIT_OK) << next.strErr;
    EXPECT_EQ(next.strErr, "vtnetctl: the last run to hold the lock that keeps changes apart ended without "
                           "releasing it, maybe halfway through its change; what it left is read afresh\r\n");
    EXPECT_TRUE(Contains(next.strOut, "Written: ")) << next.strOut;
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(wanted));
    // Released as it ended: the run after finds the lock free and nothing to do.
    ExpectSuccess(Ctl("apply \"" + strFile + "\""), {"In the desired state: nothing was written."});
    DeleteFileA(strFile.c_str());
}

// A stored name that the ANSI code page cannot hold, as Windows lets any
// program store it.
const wchar_t* const NAME_BEYOND_ANSI = L"\u0416OLE-ADAPTER-001";
// What a load reads of it under 1252.
constexpr const char* NAME_BEYOND_ANSI_READ = "?OLE-ADAPTER-001";

// A write that fails puts back what the run wrote before it, on every
// adapter, as the registry held it: the name that the ANSI code page cannot
// hold in UTF-16 as it was, and a value that was absent deleted again.
TEST_F(Vtnetctl, FailedWriteRestoresWhatTheRegistryHeld)
{
    BuildDriverTree({Standard('2'), Standard('3')});
    StoreTextWide('2', L"AdapterNodeName", NAME_BEYOND_ANSI);
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('2').c_str(), L"BufferCount"), ERROR_SUCCESS);
    const std::set<std::string> before = RegQueryLines('2');
    const RegistryTree tree = ReadDriverTree();
    const std::string strFile = WriteTempFile(
        "vtnetctl-restore.json",
        "{\"adapters\": [{\"adapter\": \"2\", \"MTUSize\": 1400, \"BufferCount\": 20, \"AdapterNodeName\": "
        "\"VTR4150-ADAPT-01\"}, {\"adapter\": \"3\", \"MTUSize\": 1400}]}");
    // Adapter 2's three writes, then adapter 3's first.
    const ConsoleRun run =
        RunConsoleFailingWrite(WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"", 4, ERROR_DISK_FULL);
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(run.dwExitCode, EXIT_WRITE_RESTORED) << run.strErr;
    const std::vector<std::string> lines = OutputLines(run.strErr);
    ASSERT_EQ(lines.size(), 2u) << run.strErr;
    for (const std::string& strPart : {std::string("MTUSize"), std::string("VTR41NET3"),
                                       "error 112: " + SystemText(ERROR_DISK_FULL)})
        EXPECT_TRUE(Contains(lines[0], strPart)) << "'" << strPart << "' in " << lines[0];
    EXPECT_TRUE(Contains(lines[1], "put back as it was")) << lines[1];
    EXPECT_EQ(RegQueryLines('2'), before);
    EXPECT_TRUE(std::none_of(before.begin(), before.end(),
                             [](const std::string& strLine) { return Contains(strLine, "BufferCount"); }));
    EXPECT_EQ(StoredTextWide('2', L"AdapterNodeName"), NAME_BEYOND_ANSI);
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(tree));
}

// Over Remote Registry a write can fail after the server made it
// (RPC_S_CALL_FAILED): that value is put back with the earlier adapter's.
TEST_F(Vtnetctl, WriteMadeBeforeItFailedIsPutBackToo)
{
    BuildDriverTree({Standard('2'), Standard('3')});
    const RegistryTree before = ReadDriverTree();
    const std::string strFile = WriteTempFile(
        "vtnetctl-made.json", "{\"adapters\": [{\"adapter\": \"2\", \"MTUSize\": 1400}, "
                              "{\"adapter\": \"3\", \"MTUSize\": 1400, \"BufferCount\": 20}]}");
    // Adapter 2's write, then adapter 3's first, made from here before the call fails.
    const ConsoleRun run = RunConsoleFailingMadeWrite(
        WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"", 2, RPC_S_CALL_FAILED, [](HANDLE) {
            const DWORD dwMtu = 1400;
            ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('3').c_str(), L"MTUSize", REG_DWORD, &dwMtu,
                                      sizeof dwMtu),
                      ERROR_SUCCESS);
        });
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(run.dwExitCode, EXIT_WRITE_RESTORED) << run.strErr;
    const std::vector<std::vector<std::string>> expected = {
        {"vtnetctl: writing MTUSize", "VTR41NET3", "error 1726: " + SystemText(RPC_S_CALL_FAILED)},
        {"vtnetctl: MTUSize did not read back as it was after the failed write, so it was put back"},
        {"vtnetctl: every value written before it, on every adapter, was put back as it was"},
    };
    const std::vector<std::string> lines = OutputLines(run.strErr);
    ASSERT_EQ(lines.size(), expected.size()) << run.strErr;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const std::string& strPart : expected[i])
            EXPECT_TRUE(Contains(lines[i], strPart)) << "'" << strPart << "' in " << lines[i];
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// Putting a value back is judged by reading it back, whatever the call is
// answered: a delete answered "not there" that left the value, or a
// put-back that failed, leaves it changed; one that Remote Registry made
// before failing to answer (RPC_S_CALL_FAILED) has put it back.
TEST_F(Vtnetctl, PutBackIsWhatTheValueReadsBackAs)
{
    struct Case {
        const char* pszName;
        int nChange;  // after MTUSize, BufferCount, BufferSize (failing): 4 BufferCount, 5 MTUSize deleted
        DWORD dwCode;
        std::function<void(HANDLE)> make;   // the put-back, made from here before the code comes back
        DWORD dwExit;
        std::vector<std::string> putBack;   // the parts of the line that follows the failed write's
        bool bMtuLeft;                      // MTUSize left at 9000 rather than deleted again
        DWORD dwBufferCount;                // as reg query lists it after the run
    };
    const auto deleteMtu = [](HANDLE) {
        ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('1').c_str(), L"MTUSize"), ERROR_SUCCESS);
    };
    const auto putBackBufferCount = [](HANDLE) {
        const DWORD dwCount = 16;
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('1').c_str(), L"BufferCount", REG_DWORD, &dwCount,
                                  sizeof dwCount),
                  ERROR_SUCCESS);
    };
    const std::string strCallFailed = "error 1726: " + SystemText(RPC_S_CALL_FAILED);
    const Case cases[] = {
        {"DeleteAnsweredNotThere", 5, ERROR_FILE_NOT_FOUND, nullptr, EXIT_WRITE_LEFT,
         {"vtnetctl: putting back MTUSize failed, so it is left changed", "error 2: " + SystemText(ERROR_FILE_NOT_FOUND)},
         true, 16},
        {"DeleteMadeThenFailed", 5, RPC_S_CALL_FAILED, deleteMtu, EXIT_WRITE_RESTORED,
         {"vtnetctl: putting back MTUSize failed, but it reads back as it was, so it is put back", strCallFailed},
         false, 16},
        {"WriteFailed", 4, RPC_S_CALL_FAILED, nullptr, EXIT_WRITE_LEFT,
         {"vtnetctl: putting back BufferCount failed, so it is left changed", strCallFailed},
         false, 8},
        {"WriteMadeThenFailed", 4, RPC_S_CALL_FAILED, putBackBufferCount, EXIT_WRITE_RESTORED,
         {"vtnetctl: putting back BufferCount failed, but it reads back as it was, so it is put back", strCallFailed},
         false, 16},
    };
    const std::vector<std::string> failedWrite = {"vtnetctl: writing BufferSize", "VTR41NET1",
                                                  "error 112: " + SystemText(ERROR_DISK_FULL)};
    const std::vector<std::string> restored = {"vtnetctl: every value written before it was put back as it was"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // MTUSize is absent, so that putting it back deletes it again.
        BuildDriverTree({Standard('1')});
        ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('1').c_str(), L"MTUSize"), ERROR_SUCCESS);
        const ConsoleRun run = RunConsoleStoppingChanges(
            WindowsPath(VTNETCTL_EXE), "vtnetctl set -1 MTUSize=9000 BufferCount=8 BufferSize=4096",
            {{3, nullptr, ERROR_DISK_FULL}, {c.nChange, c.make, c.dwCode}});
        EXPECT_EQ(run.dwExitCode, c.dwExit) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        std::vector<std::vector<std::string>> wanted = {failedWrite, c.putBack};
        if (c.dwExit == EXIT_WRITE_RESTORED)
            wanted.push_back(restored);
        const std::vector<std::string> lines = OutputLines(run.strErr);
        ASSERT_EQ(lines.size(), wanted.size()) << run.strErr;
        for (std::size_t i = 0; i < lines.size(); ++i)
            for (const std::string& strPart : wanted[i])
                EXPECT_TRUE(Contains(lines[i], strPart)) << "'" << strPart << "' in " << lines[i];
        std::vector<RegLine> expected = {{"BufferCount", "REG_DWORD", HexText(c.dwBufferCount)},
                                         {"BufferSize", "REG_DWORD", HexText(2048)},
                                         {"HeaderSplitSize", "REG_DWORD", HexText(128)},
                                         {"AdapterNodeName", "REG_SZ", NODE_NAME}};
        if (c.bMtuLeft)
            expected.push_back({"MTUSize", "REG_DWORD", HexText(9000)});
        ExpectRegQuery('1', expected);
    }
}

// Such a name reads as another that a save could write, but it is not
// stored as a save would store that one: test finds it differs, and apply
// writes it, once.
TEST_F(Vtnetctl, NameBeyondAnsiIsNotTheNameItReadsAs)
{
    BuildDriverTree({Standard('2')});
    StoreTextWide('2', L"AdapterNodeName", NAME_BEYOND_ANSI);
    const std::string strFile = WriteTempFile(
        "vtnetctl-read-as.json",
        std::string("{\"adapters\": [{\"adapter\": \"2\", \"AdapterNodeName\": \"") + NAME_BEYOND_ANSI_READ + "\"}]}");
    const ConsoleRun differs = Ctl("test \"" + strFile + "\"");
    EXPECT_EQ(differs.dwExitCode, EXIT_DIFFERS) << differs.strErr;
    EXPECT_TRUE(Contains(differs.strOut, std::string("AdapterNodeName  \"") + NAME_BEYOND_ANSI_READ +
                                             "\" (beyond ANSI) -> \"" + NAME_BEYOND_ANSI_READ + "\""))
        << differs.strOut;
    ExpectSuccess(Ctl("apply \"" + strFile + "\""), {"Written: 1 value on 1 adapter."});
    EXPECT_EQ(StoredTextWide('2', L"AdapterNodeName"), std::wstring(NAME_BEYOND_ANSI_READ, NAME_BEYOND_ANSI_READ + 16));
    ExpectSuccess(Ctl("test \"" + strFile + "\""), {"In the desired state"});
    DeleteFileA(strFile.c_str());
}

// capture gives only what the registry holds: such a name is left out, since
// any text given for it would be a stand-in that apply writes over it, and an
// absent value is given its default, which apply stores; each is said on
// standard error.
TEST_F(Vtnetctl, CaptureLeavesOutANameBeyondAnsiAndWarnsOfAbsentValues)
{
    BuildDriverTree({Standard('2')});
    StoreTextWide('2', L"AdapterNodeName", NAME_BEYOND_ANSI);
    ASSERT_EQ(RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, WideParamsKey('2').c_str(), L"HeaderSplitSize"), ERROR_SUCCESS);
    const RegistryTree before = ReadDriverTree();
    const ConsoleRun capture = Ctl("capture");
    EXPECT_EQ(capture.dwExitCode, EXIT_OK) << capture.strErr;
    EXPECT_EQ(capture.strOut,
              "{\r\n  \"adapters\": [\r\n    {\r\n      \"adapter\": \"2\",\r\n      \"MTUSize\": 1500,\r\n"
              "      \"BufferCount\": 16,\r\n      \"BufferSize\": 2048,\r\n      \"HeaderSplitSize\": 0\r\n    }\r\n"
              "  ]\r\n}\r\n");
    EXPECT_EQ(OutputLines(capture.strErr),
              (std::vector<std::string>{
                  "vtnetctl: warning: adapter 2: HeaderSplitSize is absent: apply stores its default, 0, the value "
                  "the checks used, which the file gives",
                  "vtnetctl: warning: adapter 2: AdapterNodeName is left out, since it cannot be given as stored: "
                  "beyond ANSI"}));
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
    EXPECT_EQ(StoredTextWide('2', L"AdapterNodeName"), NAME_BEYOND_ANSI);

    // On the same machine the file differs: by the absent value, which apply
    // would store, and by the name it leaves out, which keeps apply from it.
    const std::string strFile = WriteTempFile("vtnetctl-captured-beyond.json", capture.strOut);
    const ConsoleRun test = Ctl("test \"" + strFile + "\"");
    EXPECT_EQ(test.dwExitCode, EXIT_DIFFERS) << test.strErr;
    EXPECT_EQ(test.strErr, "");
    for (const char* pszLine :
         {"  HeaderSplitSize  absent: apply stores its default, 0, the value the checks used\r\n",
          "  Refused: AdapterNodeName cannot be read exactly, so only a stand-in could be written over it.\r\n",
          "  In the way: AdapterNodeName stored as REG_SZ with characters beyond the ANSI code page; the file "
          "replaces it with \"AdapterNodeName\": \"...\" in adapter 2's entry.\r\n",
          "Differs: apply refuses the file as it stands, for adapter 2; nothing was written.\r\n"})
        EXPECT_TRUE(Contains(test.strOut, pszLine)) << pszLine << " in " << test.strOut;
    ExpectError(Ctl("apply \"" + strFile + "\""), EXIT_CHECK_FAILED, {"adapter 2: AdapterNodeName under"});
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(before));
}

// What such a name reads as is not what it holds: a command that leaves it
// out is refused before anything is written, on any adapter, and one that
// names it replaces it.
TEST_F(Vtnetctl, NameBeyondAnsiIsWrittenOverOnlyWhenNamed)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    StoreTextWide('1', L"AdapterNodeName", NAME_BEYOND_ANSI);
    const std::set<std::string> before = RegQueryLines('1');
    const RegistryTree tree = ReadDriverTree();
    const std::string strFile = WriteTempFile(
        "vtnetctl-left-out.json",
        "{\"adapters\": [{\"adapter\": \"2\", \"MTUSize\": 9000}, {\"adapter\": \"1\", \"MTUSize\": 9000}]}");
    const std::string strHow = "AdapterNodeName under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters "
                               "is stored as REG_SZ with characters beyond the ANSI code page, so only what it reads "
                               "as could be written over it: name it to replace it, as in AdapterNodeName=... or "
                               "'vtnetctl reset -1 AdapterNodeName'.";
    ExpectError(Ctl("set -1 MTUSize=9000"), EXIT_CHECK_FAILED, {strHow + " Nothing was written."});
    ExpectError(Ctl("reset -1 MTUSize"), EXIT_CHECK_FAILED, {strHow});
    ExpectError(Ctl("apply \"" + strFile + "\""), EXIT_CHECK_FAILED,
                {"adapter 1: " + strHow + " Nothing was written on any adapter."});
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(RegQueryLines('1'), before);
    EXPECT_EQ(StoredTextWide('1', L"AdapterNodeName"), NAME_BEYOND_ANSI);
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(tree));

    ExpectSuccess(Ctl("set -1 MTUSize=9000 AdapterNodeName=VTR4150-ADAPT-01"), {"2 values written."});
    EXPECT_EQ(StoredTextWide('1', L"AdapterNodeName"), L"VTR4150-ADAPT-01");
    ExpectRegQuery('1', {{"MTUSize", "REG_DWORD", HexText(9000)}, {"BufferCount", "REG_DWORD", HexText(16)},
                         {"BufferSize", "REG_DWORD", HexText(2048)}, {"HeaderSplitSize", "REG_DWORD", HexText(128)},
                         {"AdapterNodeName", "REG_SZ", "VTR4150-ADAPT-01"}});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(With(tree, '1', {Dword("MTUSize", 9000),
                                                                     Text("AdapterNodeName", "VTR4150-ADAPT-01")})));
}

// What a load reads of these is less than they hold: a second string, bytes
// after the terminator, 4 bytes of a type that holds no number. Each is left
// out of capture, refused unless named, and replaced when named.
TEST_F(Vtnetctl, ValuesReadAsLessThanTheyHoldAreKeptUnlessNamed)
{
    const struct {
        FixtureValue value;
        std::string strHow;      // how the refusal says it is stored
        std::string strWhy;      // what capture's warning ends with
        std::string strShown;    // show's Stored column
        FixtureValue replaced;   // what a reset stores
    } cases[] = {
        {Raw("AdapterNodeName", REG_MULTI_SZ, std::string("VTR4150-ADAPT-01\0SECOND-NAME\0\0", 30)),
         "is stored as REG_MULTI_SZ of 60 bytes with more after its end, so only what it reads as",
         "more after its end", "REG_MULTI_SZ (60 bytes)", Text("AdapterNodeName", "")},
        {Raw("AdapterNodeName", REG_SZ, std::string("VTR4150-ADAPT-01\0REV-B7\0", 24)),
         "is stored as REG_SZ of 48 bytes with more after its end", "more after its end", "REG_SZ (48 bytes)",
         Text("AdapterNodeName", "")},
        {Raw("MTUSize", REG_DWORD_BIG_ENDIAN, std::string("\0\0\x23\x28", 4)),
         "is stored as REG_DWORD_BIG_ENDIAN of 4 bytes, not a number type, so only what it reads as",
         "not a number type", "REG_DWORD_BIG_ENDIAN (4 bytes)", Dword("MTUSize", 8192)},
        {Raw("BufferSize", REG_SZ, std::string("900", 4)), "is stored as REG_SZ of 8 bytes, not a number type",
         "not a number type", "REG_SZ (8 bytes)", Dword("BufferSize", 4096)},
    };
    for (const auto& c : cases) {
        const std::string& strName = c.value.strName;
        SCOPED_TRACE(strName + " " + c.strShown);
        std::vector<FixtureValue> values = Five(1500, 16, 2048, 128, NODE_NAME);
        for (FixtureValue& value : values)
            value = value.strName == strName ? c.value : value;
        BuildDriverTree({{Params('1'), values}, BindsTo('1')});
        const std::set<std::string> before = RegQueryLines('1');
        const RegistryTree tree = ReadDriverTree();
        ExpectError(Ctl("set -1 BufferCount=48"), EXIT_CHECK_FAILED,
                    {strName + " under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters " + c.strHow,
                     "'vtnetctl reset -1 " + strName + "'. Nothing was written."});
        const ConsoleRun capture = Ctl("capture -1");
        EXPECT_EQ(capture.dwExitCode, EXIT_OK) << capture.strErr;
        EXPECT_FALSE(Contains(capture.strOut, strName)) << capture.strOut;
        EXPECT_TRUE(Contains(capture.strErr, "vtnetctl: warning: adapter 1: " + strName +
                                                 " is left out, since it cannot be given as stored: " + c.strWhy + "\r\n"))
            << capture.strErr;
        const ConsoleRun show = Ctl("show -1");
        EXPECT_TRUE(Row(show.strOut, strName).ends_with(c.strShown)) << show.strOut;
        EXPECT_EQ(RegQueryLines('1'), before);
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(tree));

        ExpectSuccess(Ctl("reset -1 " + strName), {"1 value written."});
        EXPECT_EQ(Describe(ReadDriverTree()), Describe(With(tree, '1', {c.replaced})));
    }
}

// A string a file in the ANSI code page cannot give as held refuses the
// adapter, and says how to replace it; nothing is written.
TEST_F(Vtnetctl, ExportRefusesAStringItCannotGiveAsHeld)
{
    BuildDriverTree({Standard('1')});
    StoreTextWide('1', L"AdapterNodeName", NAME_BEYOND_ANSI);
    char acDir[MAX_PATH];
    GetTempPathA(sizeof acDir, acDir);
    const std::string strFile = std::string(acDir) + "vtnetctl-beyond.reg";
    ExpectError(Ctl("export -1 --out \"" + strFile + "\""), EXIT_CHECK_FAILED,
                {"AdapterNodeName under HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters is stored "
                 "as REG_SZ with characters beyond the ANSI code page, which a registry file in the ANSI code page "
                 "cannot hold: replace it first, as in AdapterNodeName=... or 'vtnetctl reset -1 AdapterNodeName'. "
                 "Nothing was exported."});
    EXPECT_EQ(GetFileAttributesA(strFile.c_str()), INVALID_FILE_ATTRIBUTES);
    BuildDriverTree({{Params('1'), {Raw("AdapterNodeName", REG_MULTI_SZ, std::string("VTR4150-ADAPT-01\0B\0\0", 20))}}});
    ExpectError(Ctl("export -1"), EXIT_CHECK_FAILED, {"is stored as REG_MULTI_SZ of 40 bytes with more after its end"});
}

// ---- Files written and read by path, in UTF-16 ---------------------------------

// The names in a folder, besides . and ..
std::vector<std::wstring> FolderNames(const std::wstring& wstrFolder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE hFind = FindFirstFileW((wstrFolder + L"\\*").c_str(), &found);
    for (BOOL bMore = hFind != INVALID_HANDLE_VALUE; bMore; bMore = FindNextFileW(hFind, &found))
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
            names.push_back(found.cFileName);
    if (hFind != INVALID_HANDLE_VALUE)
        FindClose(hFind);
    return names;
}

// A folder of the temporary folder whose name code page 1252 cannot hold, as
// C:\Users\Жанна, or of the name given; removed with what it holds at the end.
class UnicodeFolder {
public:
    explicit UnicodeFolder(const wchar_t* pwszName = L"\u0416\u0430\u043d\u043d\u0430")
    {
        wchar_t awchTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, awchTemp);
        m_wstrPath = std::wstring(awchTemp) + pwszName;
        Remove();
        if (!CreateDirectoryW(m_wstrPath.c_str(), nullptr))
            throw std::runtime_error("cannot create the folder");
    }
    ~UnicodeFolder() { Remove(); }
    UnicodeFolder(const UnicodeFolder&) = delete;
    UnicodeFolder& operator=(const UnicodeFolder&) = delete;
    const std::wstring& Path() const { return m_wstrPath; }

private:
    // Depth first, with the \\?\ prefix that long names need.
    static void RemoveTree(const std::wstring& wstrPath)
    {
        for (const std::wstring& wstrName : FolderNames(wstrPath)) {
            const std::wstring wstrChild = wstrPath + L"\\" + wstrName;
            SetFileAttributesW(wstrChild.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(wstrChild.c_str()))
                RemoveTree(wstrChild);
        }
        RemoveDirectoryW(wstrPath.c_str());
    }
    void Remove() const { RemoveTree(L"\\\\?\\" + m_wstrPath); }

    std::wstring m_wstrPath;
};

// Wine's ReplaceFileW, failing, leaves an empty file of its own beside the
// one it was to replace, named rf....tmp; Windows' leaves none. The folder
// holds the names given, and besides them only such files.
void ExpectOnlyWineLeftovers(const std::wstring& wstrFolder, const std::vector<std::wstring>& names)
{
    std::vector<std::wstring> found;
    for (const std::wstring& wstrName : FolderNames(wstrFolder)) {
        const bool bWines = wstrName.starts_with(L"rf") && wstrName.ends_with(L".tmp") &&
                            ReadWideFile(wstrFolder + L"\\" + wstrName).empty();
        if (!bWines)
            found.push_back(wstrName);
    }
    EXPECT_EQ(found, names) << "the temporary file is removed";
}

// capture and export --out write the file themselves, under a name that the
// ANSI code page cannot hold: byte for byte what standard output gets, which
// test then reads by that name.
TEST_F(Vtnetctl, OutWritesTheFileUnderAnyNameAndTestReadsIt)
{
    BuildDriverTree({{Params('1'), Five(9000, 64, 4096, 0, "VTR4150-ADAPT-01")}, Standard('2')});
    const UnicodeFolder folder;
    const std::wstring wstrState = folder.Path() + L"\\state.json";
    const ConsoleRun capture = Ctl("capture");
    ExpectSuccess(capture, {"\"adapter\": \"1\""});
    ExpectSuccess(CtlWide(L"capture --out \"" + wstrState + L"\""), {});
    EXPECT_EQ(ReadWideFile(wstrState), capture.strOut);
    ExpectSuccess(CtlWide(L"capture /out \"" + wstrState + L"\""), {});
    EXPECT_EQ(ReadWideFile(wstrState), capture.strOut) << "replaced";
    EXPECT_EQ(CtlWide(L"capture --out \"" + wstrState + L"\"").strOut, "");
    ExpectSuccess(CtlWide(L"test \"" + wstrState + L"\""), {"In the desired state"});

    const std::wstring wstrReg = folder.Path() + L"\\adapter1.reg";
    const ConsoleRun exported = Ctl("export -1 --as 5");
    ExpectSuccess(CtlWide(L"export -1 --as 5 --out \"" + wstrReg + L"\""), {});
    EXPECT_EQ(ReadWideFile(wstrReg), exported.strOut);
    EXPECT_EQ(FolderNames(folder.Path()), (std::vector<std::wstring>{L"adapter1.reg", L"state.json"}));

    // A folder as FILE is said to be one.
    const ConsoleRun folderRun = CtlWide(L"test \"" + folder.Path() + L"\"");
    ExpectError(folderRun, EXIT_USAGE, {"is a folder, not a file"});
}

// An output file that cannot be written whole leaves nothing, or the earlier
// file as it was: exit 1 with the system's code.
TEST_F(Vtnetctl, OutThatFailsLeavesAnEarlierFileUnchanged)
{
    BuildDriverTree({Standard('1')});
    const UnicodeFolder folder;
    const std::wstring wstrMissing = folder.Path() + L"\\missing\\state.json";
    // Nothing of that name was there to change, and the message does not say otherwise.
    const ConsoleRun missing = CtlWide(L"capture --out \"" + wstrMissing + L"\"");
    ExpectError(missing, 1, {"cannot write ", "error 3: " + SystemText(ERROR_PATH_NOT_FOUND)});
    EXPECT_FALSE(Contains(missing.strErr, "earlier file")) << missing.strErr;
    EXPECT_TRUE(FolderNames(folder.Path()).empty());

    // A file held open without sharing its deletion is not replaced: the move into place fails.
    const std::wstring wstrState = folder.Path() + L"\\state.json";
    ExpectSuccess(CtlWide(L"export -1 --out \"" + wstrState + L"\""), {});
    // Replaced, it leaves no backup of the earlier file behind.
    ExpectSuccess(CtlWide(L"export -1 --out \"" + wstrState + L"\""), {});
    ExpectOnlyWineLeftovers(folder.Path(), {L"state.json"});
    const std::string strEarlier = ReadWideFile(wstrState);
    const HANDLE hHeld = CreateFileW(wstrState.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    const ConsoleRun held = CtlWide(L"capture --out \"" + wstrState + L"\"");
    CloseHandle(hHeld);
    ExpectError(held, 1, {"error 32: " + SystemText(ERROR_SHARING_VIOLATION),
                          "no earlier file of that name was changed"});
    EXPECT_EQ(ReadWideFile(wstrState), strEarlier);
    ExpectOnlyWineLeftovers(folder.Path(), {L"state.json"});

    // A read-only file is not replaced either, as on Windows (Wine's MoveFileExW would replace it).
    ASSERT_TRUE(SetFileAttributesW(wstrState.c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectError(CtlWide(L"capture --out \"" + wstrState + L"\""), 1,
                {"error 5: " + SystemText(ERROR_ACCESS_DENIED), "no earlier file of that name was changed"});
    EXPECT_EQ(ReadWideFile(wstrState), strEarlier);
    ExpectOnlyWineLeftovers(folder.Path(), {L"state.json"});
}

// A folder as --out is a usage error, as a folder as FILE is, before anything
// is read or created.
TEST_F(Vtnetctl, OutOfAFolderIsAUsageError)
{
    BuildDriverTree({Standard('1')});
    const UnicodeFolder folder;
    for (const wchar_t* pwszCommand : {L"export -1", L"capture"}) {
        const ConsoleRun run = CtlWide(std::wstring(pwszCommand) + L" --out \"" + folder.Path() + L"\"");
        ExpectError(run, EXIT_USAGE, {"is a folder, not a file"});
        EXPECT_TRUE(FolderNames(folder.Path()).empty());
    }
}

// The temporary file's name is short and of its own: a name already there,
// as a run ended from outside leaves it, is passed over and left as it is,
// and a file's name may be as long as the file system allows.
TEST_F(Vtnetctl, OutPassesOverTakenNamesAndTakesAnyLengthOfName)
{
    BuildDriverTree({Standard('1')});
    const std::string strCapture = Ctl("capture").strOut;
    const UnicodeFolder folder(L"vtnetctl-out");
    std::string strFolder(folder.Path().begin(), folder.Path().end());
    const std::string strState = strFolder + "\\state.json";
    std::vector<std::wstring> taken;
    const ConsoleRun run = RunConsoleWith(
        WindowsPath(VTNETCTL_EXE), "vtnetctl capture --out \"" + strState + "\"", CREATE_SUSPENDED,
        [&](const PROCESS_INFORMATION& pi) {
            // The names it tries first, from its process's number.
            for (int n = 0; n < 2; ++n) {
                wchar_t awchName[40];
                wsprintfW(awchName, L"~vtnetctl-%08lx-%02x.tmp", pi.dwProcessId, n);
                taken.emplace_back(awchName);
                WriteTempFile("vtnetctl-out\\" + std::string(taken.back().begin(), taken.back().end()), "left");
            }
            ResumeThread(pi.hThread);
            if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0)
                throw std::runtime_error("did not end");
        });
    ExpectSuccess(run, {});
    EXPECT_EQ(ReadWideFile(folder.Path() + L"\\state.json"), strCapture);
    std::vector<std::wstring> names = taken;
    names.push_back(L"state.json");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FolderNames(folder.Path()), names);
    for (const std::wstring& wstrName : taken)
        EXPECT_EQ(ReadWideFile(folder.Path() + L"\\" + wstrName), "left");

    // 250 characters, of the 255 a name may have; written, then replaced.
    const std::string strLong = strFolder + "\\" + std::string(245, 'n') + ".json";
    for (int nRun = 0; nRun < 2; ++nRun) {
        ExpectSuccess(Ctl("capture --out \"" + strLong + "\""), {});
        EXPECT_EQ(ReadWideFile(L"\\\\?\\" + std::wstring(strLong.begin(), strLong.end())), strCapture);
    }
    ExpectSuccess(Ctl("test \"" + strLong + "\""), {"In the desired state"});

    // A path one short of MAX_PATH, whose temporary file's path is longer.
    const std::string strDeep = strFolder + "\\" + std::string(MAX_PATH - 1 - strFolder.size() - 7, 'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + std::wstring(strDeep.begin(), strDeep.end())).c_str(), nullptr));
    const std::string strShort = strDeep + "\\s.reg";
    ASSERT_EQ(strShort.size(), MAX_PATH - 1u);
    ExpectSuccess(Ctl("export -1 --out \"" + strShort + "\""), {});
    EXPECT_EQ(ReadWideFile(L"\\\\?\\" + std::wstring(strShort.begin(), strShort.end())), Ctl("export -1").strOut);
}

// Paths past MAX_PATH work, without the \\?\ prefix on the command line.
TEST_F(Vtnetctl, OutAndTestTakePathsLongerThanMaxPath)
{
    BuildDriverTree({Standard('1')});
    const UnicodeFolder folder;
    std::wstring wstrPath = folder.Path();
    while (wstrPath.size() < MAX_PATH + 20) {
        wstrPath += L"\\" + std::wstring(60, L'\u0416');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + wstrPath).c_str(), nullptr)) << GetLastError();
    }
    const std::wstring wstrState = wstrPath + L"\\state.json";
    ExpectSuccess(CtlWide(L"capture --out \"" + wstrState + L"\""), {});
    EXPECT_EQ(ReadWideFile(L"\\\\?\\" + wstrState), Ctl("capture").strOut);
    ExpectSuccess(CtlWide(L"test \"" + wstrState + L"\""), {"In the desired state"});
}


namespace {

// An interrupt goes to every process of the console: this test program
// takes its own and goes on.
BOOL WINAPI TakeInterrupt(DWORD dwControl)
{
    return dwControl == CTRL_C_EVENT ? TRUE : FALSE;
}

// This program's handler for the test's interrupts, and a console of its
// own, which the tool's runs share: Wine's console for a program started
// without a terminal delivers no interrupt.
class InterruptsTaken {
public:
    InterruptsTaken()
    {
        FreeConsole();
        if (!AllocConsole())
            throw std::runtime_error("no console to interrupt");
        SetConsoleCtrlHandler(TakeInterrupt, TRUE);
    }
    ~InterruptsTaken()
    {
        SetConsoleCtrlHandler(TakeInterrupt, FALSE);
        FreeConsole();
    }
    InterruptsTaken(const InterruptsTaken&) = delete;
    InterruptsTaken& operator=(const InterruptsTaken&) = delete;
};

// A set run on a thread of its own while an apply holds the lock.
struct WaitingSet {
    ConsoleRun run;
    std::string strFailure;  // why it could not be run to its end
};

DWORD WINAPI RunWaitingSet(void* pContext)
{
    auto& waiting = *static_cast<WaitingSet*>(pContext);
    try {
        waiting.run = Ctl("set -2 MTUSize=1400 --wait 60");
    } catch (const std::exception& e) {
        waiting.strFailure = e.what();
    }
    return 0;
}

}  // namespace

// Ctrl-C while an apply is held at its first write: the system's thread
// that delivers it runs to its end before the apply goes on, so that a run
// that it ends stops there, half-applied. This one finishes every write,
// records them and ends as it would have. (Wine's GenerateConsoleCtrlEvent
// refuses Ctrl-Break.)
TEST_F(Vtnetctl, CtrlCDuringTheWritesLetsThemEnd)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    const std::string strFile = WriteTempFile("vtnetctl-fleet.json", FLEET_FILE);
    const InterruptsTaken taken;
    bool bSent = false;
    const ConsoleRun run = RunConsoleStoppingChanges(
        WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"",
        {{1, [&](HANDLE) { bSent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE; }, ERROR_SUCCESS, true}});
    ASSERT_TRUE(bSent);
    ExpectSuccess(run, {"Written: "});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(FleetTree(before)));
    DeleteFileA(strFile.c_str());
}

// Ctrl-C while a set waits for the lock that an apply, held at its first
// write, holds: the set ends at once, reading and writing nothing, with its
// own exit code, and the apply ends as it would have.
TEST_F(Vtnetctl, CtrlCWhileWaitingForTheLockEndsTheRunWithNothingWritten)
{
    BuildDriverTree({Standard('1'), Standard('2')});
    const RegistryTree before = ReadDriverTree();
    const std::string strFile = WriteTempFile("vtnetctl-fleet.json", FLEET_FILE);
    const InterruptsTaken taken;
    const std::string strWaiting = "vtnetctl: waiting up to 60 s for another change to end\r\n";
    // A set that has not reached its wait when the interrupt comes is ended
    // by it before it takes interrupts, saying nothing: it is run again,
    // given longer.
    WaitingSet waiting;
    ConsoleRun first;
    bool bSent = false;
    for (DWORD dwReachMs = 2000; dwReachMs <= 8000 && waiting.run.strErr.rfind(strWaiting, 0) != 0;
         dwReachMs *= 2) {
        BuildDriverTree({Standard('1'), Standard('2')});
        waiting = {};
        HANDLE hThread = nullptr;
        first = RunConsolePausedAtWrite(WindowsPath(VTNETCTL_EXE), "vtnetctl apply \"" + strFile + "\"", 1,
                                        [&](HANDLE) {
                                            hThread = CreateThread(nullptr, 0, RunWaitingSet, &waiting, 0, nullptr);
                                            Sleep(dwReachMs);
                                            bSent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
                                        });
        ASSERT_NE(hThread, nullptr);
        WaitForSingleObject(hThread, INFINITE);
        CloseHandle(hThread);
    }
    ASSERT_TRUE(bSent);
    EXPECT_EQ(waiting.strFailure, "");
    EXPECT_EQ(waiting.run.dwExitCode, EXIT_INTERRUPTED) << waiting.run.strErr;
    EXPECT_EQ(waiting.run.strOut, "");
    EXPECT_EQ(waiting.run.strErr,
              strWaiting + "vtnetctl: interrupted (Ctrl-C, Ctrl-Break or the console window closed) while "
                           "waiting for another change to end; nothing was read or written\r\n");
    ExpectSuccess(first, {"Written: "});
    EXPECT_EQ(Describe(ReadDriverTree()), Describe(FleetTree(before)));
    DeleteFileA(strFile.c_str());
}
