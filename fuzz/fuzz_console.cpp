// vtnetctl on the in-memory registry: registry contents, injected faults and
// the command line all come from the input. Every registry call is checked
// as it is made: only the driver's keys, each opened with no more access
// than a command needs; changes only in the one adapter key opened to set,
// only of the five values, each either in the form a save gives it or put
// back exactly as it was. After the run: a usage error, a failed check or a
// failed read wrote nothing; a restored failure left the registry as it was;
// no value the command line leaves out holds anything else, by the held
// bytes; a successful set left a set that passes every check; show and list
// mark a name held beyond the code page, or read as less than it holds,
// wherever they give it, for the adapters they show; every JSON document
// gives a value as stored only as it was held; the node name that show's
// table and export's text give reads back, under code page 932 too, as the
// bytes the load read; a refused set names the checks it fails, each once,
// in the dialog's order, and check of plain values names exactly those the
// defaults and the values fail; the events recorded name the values written
// as fuzz/fuzz_record.h says. With --list (the DSC list resource's document)
// the run opens and changes several adapters' keys; dsc export opens every
// adapter's.
//
// Input: registry operations as fuzz/fuzz_registry.h reads them, then the
// command line, its arguments separated by NUL bytes; an argument that
// starts with '<' is standard input instead, the rest of it.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "fuzz/fuzz_held_json.h"
#include "fuzz/fuzz_record.h"
#include "fuzz/fuzz_registry.h"
#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"
#include "params/text_match.h"
#include "registry/driver_registry.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

class CheckingRegistry final : public RegistryAccess {
public:
    CheckingRegistry(MemoryRegistry& memory, bool bManyKeys) : m_memory(memory), m_bManyKeys(bManyKeys) {}

    // The values as they were before the run, to tell a restore from a change.
    void Snapshot() { m_before = m_memory.KeysNow(); }
    const MemoryRegistry::Keys& Before() const { return m_before; }
    int Changes() const { return m_nChanges; }
    const std::string& ChangedKey() const { return m_strChangedKey; }
    // The keys the run opened.
    const std::set<std::string>& Opened() const { return m_opened; }
    const TriedWrites& Writes() const { return m_writes; }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override
    {
        FUZZ_REQUIRE(IsDriverKeyPath(pszPath, m_memory.LeadBytes()));
        FUZZ_REQUIRE(access != KeyAccess::All);
        FUZZ_REQUIRE(access == KeyAccess::Query || std::string(pszPath) != LINKAGE_KEY_PATH);
        FUZZ_REQUIRE(m_bManyKeys || m_open.empty());
        const uint32_t lReturnCode = m_memory.OpenKey(pszPath, access, phKey);
        if (lReturnCode == RESULT_SUCCESS) {
            m_open[*phKey] = OpenEntry{pszPath, access};
            m_opened.insert(pszPath);
        }
        return lReturnCode;
    }

    uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override
    {
        const OpenEntry& opened = OpenedKey(hKey);
        if (opened.strPath == LINKAGE_KEY_PATH)
            FUZZ_REQUIRE(std::string(pszName) == BIND_VALUE_NAME);
        else
            FUZZ_REQUIRE(IsParameterName(pszName));
        return m_memory.ReadAnsiValue(hKey, pszName, plType, pData, plSize);
    }

    uint32_t ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                           uint32_t* plSize) override
    {
        FUZZ_REQUIRE(IsParameterName(pszName) && OpenedKey(hKey).strPath != LINKAGE_KEY_PATH);
        return m_memory.ReadValueAsHeld(hKey, pszName, plType, pData, plSize);
    }

    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override
    {
        CheckChange(hKey, pszName);
        m_writes.Add(OpenedKey(hKey).strPath, pszName);
        const auto* pb = static_cast<const unsigned char*>(pData);
        FUZZ_REQUIRE(IsSavedForm(pszName, MemoryRegistry::Value{lType, std::vector<unsigned char>(pb, pb + lSize)}));
        return m_memory.WriteValue(hKey, pszName, lType, pData, lSize);
    }

    // Only a restore writes a value as held, and then exactly as it was before the run.
    uint32_t WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                            uint32_t lSize) override
    {
        CheckChange(hKey, pszName);
        const auto* pb = static_cast<const unsigned char*>(pData);
        const MemoryRegistry::Value value{lType, std::vector<unsigned char>(pb, pb + lSize)};
        FUZZ_REQUIRE(WasBefore(OpenedKey(hKey).strPath, pszName, &value));
        return m_memory.WriteValueAsHeld(hKey, pszName, lType, pData, lSize);
    }

    bool AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize) override
    {
        return m_memory.AnsiTextAsHeld(pch, lSize, pHeld, plSize);
    }

    bool HoldsTextInUtf16() const override { return m_memory.HoldsTextInUtf16(); }

    uint32_t DeleteValue(RegKey hKey, const char* pszName) override
    {
        CheckChange(hKey, pszName);
        // Only a value this run created is ever deleted again.
        FUZZ_REQUIRE(!WasBefore(OpenedKey(hKey).strPath, pszName, nullptr));
        return m_memory.DeleteValue(hKey, pszName);
    }

    void CloseKey(RegKey hKey) override
    {
        m_open.erase(hKey);
        m_memory.CloseKey(hKey);
    }

    LeadByteTest LeadBytes() const override { return m_memory.LeadBytes(); }
    CharacterTest Characters() const override { return m_memory.Characters(); }

private:
    struct OpenEntry {
        std::string strPath;
        KeyAccess access;
    };

    const OpenEntry& OpenedKey(RegKey hKey) const
    {
        const auto open = m_open.find(hKey);
        FUZZ_REQUIRE(open != m_open.end());
        return open->second;
    }

    void CheckChange(RegKey hKey, const char* pszName)
    {
        const OpenEntry& opened = OpenedKey(hKey);
        FUZZ_REQUIRE(opened.access == KeyAccess::QueryAndSet);
        FUZZ_REQUIRE(opened.strPath != LINKAGE_KEY_PATH);
        FUZZ_REQUIRE(IsParameterName(pszName));
        FUZZ_REQUIRE(m_bManyKeys || m_strChangedKey.empty() || m_strChangedKey == opened.strPath);
        m_strChangedKey = opened.strPath;
        ++m_nChanges;
    }

    static bool IsSavedForm(const std::string& strName, const MemoryRegistry::Value& value)
    {
        if (strName != ParameterValueName(NODE_NAME_INDEX))
            return value.lType == VALUE_TYPE_DWORD && value.abData.size() == 4;
        const std::size_t nSize = value.abData.size();
        return value.lType == VALUE_TYPE_SZ && (nSize == 1 || nSize == NODE_NAME_BYTES + 1) &&
               value.abData.back() == 0;
    }

    // Whether the value existed before the run, and, given pValue, exactly so.
    bool WasBefore(const std::string& strPath, const std::string& strName,
                   const MemoryRegistry::Value* pValue) const
    {
        const auto key = m_before.find(strPath);
        if (key == m_before.end())
            return false;
        const auto value = key->second.find(strName);
        return value != key->second.end() && (pValue == nullptr || value->second == *pValue);
    }

    MemoryRegistry& m_memory;
    bool m_bManyKeys;
    TriedWrites m_writes;
    MemoryRegistry::Keys m_before;
    std::map<RegKey, OpenEntry> m_open;
    std::set<std::string> m_opened;
    int m_nChanges = 0;
    std::string m_strChangedKey;
};

std::vector<std::string> Arguments(FuzzInput& input, std::string* pstrInput)
{
    std::vector<std::string> args;
    const std::string strRest = input.Rest();
    std::size_t nStart = 0;
    while (nStart <= strRest.size() && args.size() < 24) {
        const std::size_t nEnd = std::min(strRest.find('\0', nStart), strRest.size());
        const std::string strArg = strRest.substr(nStart, nEnd - nStart);
        if (!strArg.empty() && strArg[0] == '<')
            *pstrInput = strArg.substr(1);
        else
            args.push_back(strArg);
        nStart = nEnd + 1;
    }
    return args;
}

// Whether the command line names value i: an argument that is its name, in
// any case, or starts with it and '='; a line that names none resets all five.
bool NamedOnLine(const std::vector<std::string>& args, std::size_t i)
{
    const auto names = [&args](std::size_t n) {
        const std::string strName = ParameterValueName(n);
        return std::any_of(args.begin(), args.end(), [&strName](const std::string& strArg) {
            const std::string strNamed = strArg.substr(0, strArg.find('='));
            return EqualNoCase(strName.c_str(), strNamed.data(), strNamed.size());
        });
    };
    bool bAny = false;
    for (std::size_t n = 0; n < PARAMETER_COUNT; ++n)
        bAny = bAny || names(n);
    return !bAny || names(i);
}

// The output's lines, without their line ends.
std::vector<std::string> OutputLines(const std::string& strOut)
{
    std::vector<std::string> lines;
    for (std::size_t nStart = 0; nStart < strOut.size();) {
        const std::size_t nEnd = std::min(strOut.find("\r\n", nStart), strOut.size());
        lines.push_back(strOut.substr(nStart, nEnd - nStart));
        nStart = nEnd + 2;
    }
    return lines;
}

constexpr const char* BEYOND_MARK = "beyond ANSI";

// A name read as less than it holds may say so in place of, or beside,
// being beyond the code page: more after its end, or held as no string.
bool SaysMarked(const std::string& strText, bool bPartial)
{
    return strText.find(BEYOND_MARK) != std::string::npos ||
           (bPartial && (strText.find(MORE_AFTER_END_TEXT) != std::string::npos ||
                         strText.find(OTHER_TEXT_TYPE_TEXT) != std::string::npos));
}

// In JSON, the adapter's values follow strValues: its name's member, when
// given, says in its "problem" that the name is held beyond the code page.
// A name's own quotes are escaped, so none of the texts looked for can
// start inside a string.
bool JsonNameMarked(const std::string& strOut, const std::string& strValues, bool bPartial)
{
    const std::size_t nValues = strOut.find(strValues);
    if (nValues == std::string::npos)
        return true;
    const std::string strMember = std::string("\"") + ParameterValueName(NODE_NAME_INDEX) + "\":{\"value\":";
    const std::size_t nMember = strOut.find(strMember, nValues);
    FUZZ_REQUIRE(nMember != std::string::npos);
    const std::size_t nProblem = strOut.find("\"problem\":", nMember);
    const std::size_t nDefault = strOut.find("\"default\":", nProblem);
    FUZZ_REQUIRE(nProblem != std::string::npos && nDefault != std::string::npos);
    return SaysMarked(strOut.substr(nProblem, nDefault - nProblem), bPartial);
}

// list's row of the adapter, when it gives the values (an error row quotes
// nothing), ends with the name's '!'.
bool ListRowMarked(const std::vector<std::string>& lines, char cAdapter)
{
    for (const std::string& strLine : lines)
        if (strLine.size() > 1 && strLine[0] == cAdapter && strLine[1] == ' ' &&
            strLine.find('"') != std::string::npos)
            return strLine.back() == '!';
    return true;
}

// show's table, when given, is followed by the name's problems, which say so.
bool ShowTableMarked(const std::vector<std::string>& lines, bool bPartial)
{
    const std::string strName = ParameterValueName(NODE_NAME_INDEX);
    const auto starts = [&lines](const std::string& strStart) {
        return std::find_if(lines.begin(), lines.end(), [&strStart](const std::string& strLine) {
            return strLine.compare(0, strStart.size(), strStart) == 0;
        });
    };
    if (starts(strName + " ") == lines.end())
        return true;
    const auto problems = starts("! " + strName + ": ");
    return problems != lines.end() && SaysMarked(*problems, bPartial);
}

// show and list give a node name held beyond the code page, or read as less
// than it holds, wherever they give that adapter's name, marked: in JSON by its member's "problem", in
// list's row by a '!', in show's by the line of its problems. Only the
// adapters the command shows are looked at: the keys it opened, which show
// does for its one adapter and list for 1 to 9 only.
void RequireBeyondMarked(MemoryRegistry& memory, const std::set<std::string>& opened,
                         const std::vector<std::string>& args, const std::string& strOut)
{
    if (args.empty() || (args[0] != "show" && args[0] != "list"))
        return;
    const bool bList = args[0] == "list";
    const bool bJson = !strOut.empty() && strOut[0] == '{';
    const std::vector<std::string> lines = OutputLines(strOut);
    for (const std::string& strPath : opened) {
        if (strPath == LINKAGE_KEY_PATH)
            continue;
        const MemoryRegistry::Value* pName = memory.Find(strPath, ParameterValueName(NODE_NAME_INDEX));
        std::string strRead;
        const Reading reading =
            pName != nullptr ? ReadingOf(memory, NODE_NAME_INDEX, *pName, &strRead) : Reading::Exact;
        if (reading != Reading::BeyondCodePage && reading != Reading::Partial)
            continue;
        const bool bPartial = reading == Reading::Partial;
        const char cAdapter = strPath[ADAPTER_CHAR_INDEX];
        if (bJson)
            FUZZ_REQUIRE(JsonNameMarked(strOut, bList ? std::string("{\"adapter\":\"") + cAdapter + "\",\"values\":{"
                                                      : std::string(",\"values\":{"),
                                        bPartial));
        else
            FUZZ_REQUIRE(bList ? ListRowMarked(lines, cAdapter) : ShowTableMarked(lines, bPartial));
    }
}

// Whether a byte completes a lead byte of code page 932 into one character.
bool IsCp932Trail(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

int HexDigit(char ch)
{
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
}

// The quoted text that starts at strText[nAt], as a reader of the code page
// takes it back: a character of two bytes as it is, \" and \\ as the byte
// they stand for, and for people also \xHH, up to the closing quote; false
// for any other escape, a byte that should have been escaped, or no
// closing quote.
bool Unquote(const std::string& strText, std::size_t nAt, bool bDoubleByte, bool bForPeople, std::string* pstrName)
{
    if (nAt >= strText.size() || strText[nAt] != '"')
        return false;
    pstrName->clear();
    for (std::size_t i = nAt + 1; i < strText.size(); ++i) {
        const auto b = static_cast<unsigned char>(strText[i]);
        if (bDoubleByte && Cp932LeadByte(b) && i + 1 < strText.size() &&
            IsCp932Trail(static_cast<unsigned char>(strText[i + 1]))) {
            *pstrName += strText.substr(i++, 2);
        } else if (b == '"') {
            return i + 1 == strText.size();
        } else if (b != '\\') {
            if (bForPeople && (b < 0x20 || b == 0x7F || (bDoubleByte && Cp932LeadByte(b))))
                return false;
            *pstrName += strText[i];
        } else if (i + 1 < strText.size() && (strText[i + 1] == '"' || strText[i + 1] == '\\')) {
            *pstrName += strText[++i];
        } else if (bForPeople && i + 3 < strText.size() && strText[i + 1] == 'x' && HexDigit(strText[i + 2]) >= 0 &&
                   HexDigit(strText[i + 3]) >= 0) {
            *pstrName += static_cast<char>(HexDigit(strText[i + 2]) * 16 + HexDigit(strText[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return false;
}

// The name show's table and export's line give, quoted, is the name the
// load read, byte for byte, as a reader of the code page takes it back:
// show's, after the name and the column, to the end of the line but its
// " !" mark; export's, the text after "AdapterNodeName"=, where the file
// gives it as text.
void RequireNameQuotedBack(MemoryRegistry& memory, const std::set<std::string>& opened,
                           const std::vector<std::string>& args, const std::string& strOut)
{
    const bool bShow = !args.empty() && args[0] == "show";
    const bool bExport = !args.empty() && args[0] == "export";
    std::vector<std::string> adapters;
    for (const std::string& strPath : opened)
        if (strPath != LINKAGE_KEY_PATH)
            adapters.push_back(strPath);
    if ((!bShow && !bExport) || adapters.size() != 1 || strOut.empty() || strOut[0] == '{')
        return;
    const MemoryRegistry::Value* pName = memory.Find(adapters[0], ParameterValueName(NODE_NAME_INDEX));
    std::string strRead;
    if (pName != nullptr && ReadingOf(memory, NODE_NAME_INDEX, *pName, &strRead) == Reading::Unreadable)
        strRead.clear();
    const bool bDoubleByte = memory.isLeadByte == Cp932LeadByte;
    const std::string strStart = bShow ? std::string(ParameterValueName(NODE_NAME_INDEX)) + " "
                                       : std::string("\"") + ParameterValueName(NODE_NAME_INDEX) + "\"=\"";
    for (std::string strLine : OutputLines(strOut)) {
        if (strLine.compare(0, strStart.size(), strStart) != 0)
            continue;
        std::size_t nAt = strStart.size() - 1;
        if (bShow) {
            // The effective column, then the default's and the stored one's.
            nAt = strLine.find_first_not_of(' ', strStart.size());
            const std::size_t nDefault = strLine.rfind("\"\"");
            FUZZ_REQUIRE(nAt != std::string::npos && nDefault != std::string::npos && nDefault > nAt);
            strLine.erase(strLine.find_last_not_of(' ', nDefault - 1) + 1);
            if (strLine.size() >= 2 && strLine.compare(strLine.size() - 2, 2, " !") == 0)
                strLine.erase(strLine.size() - 2);
        }
        std::string strGiven;
        FUZZ_REQUIRE(Unquote(strLine, nAt, bDoubleByte, bShow, &strGiven));
        FUZZ_REQUIRE(strGiven == strRead);
        return;
    }
}

// The check a refusal line names: the index of the check whose message
// follows "vtnetctl: " and any "adapter N: ", or PARAMETER_CHECK_COUNT.
std::size_t CheckNamed(const std::string& strLine, std::string* pstrAdapter)
{
    const std::string strStart = "vtnetctl: ";
    if (strLine.rfind(strStart, 0) != 0)
        return PARAMETER_CHECK_COUNT;
    std::size_t nText = strStart.size();
    *pstrAdapter = "";
    if (strLine.compare(nText, 8, "adapter ") == 0 && strLine.compare(nText + 9, 2, ": ") == 0) {
        *pstrAdapter = strLine.substr(nText, 9);
        nText += 11;
    }
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n) {
        const std::string strNamed = std::string(ParameterCheckAt(n).pszMessage) + ": ";
        if (strLine.compare(nText, strNamed.size(), strNamed) == 0)
            return n;
    }
    return PARAMETER_CHECK_COUNT;
}

// Each adapter's refusal lines name the checks in the dialog's order, each
// once. Returns the checks named, in the order of the lines.
std::vector<std::size_t> RequireChecksInOrder(const std::string& strErr)
{
    std::vector<std::size_t> named;
    std::string strLastAdapter = "-";
    std::size_t nLast = 0;
    for (const std::string& strLine : OutputLines(strErr)) {
        std::string strAdapter;
        const std::size_t n = CheckNamed(strLine, &strAdapter);
        if (n == PARAMETER_CHECK_COUNT)
            continue;
        FUZZ_REQUIRE(strAdapter != strLastAdapter || n > nLast);
        strLastAdapter = strAdapter;
        nLast = n;
        named.push_back(n);
    }
    return named;
}

// For check of NAME=VALUE arguments alone, each name once and each number
// in plain decimal digits, the set the checks judge: the defaults with the
// values given; false for any other line.
bool PlainCheckSet(const std::vector<std::string>& args, IpParameterSet* pSet, uint32_t* plNameCount)
{
    if (args.size() < 2 || args[0] != "check")
        return false;
    *pSet = DefaultParameterSet();
    *plNameCount = 0;
    bool abGiven[PARAMETER_COUNT] = {};
    for (std::size_t a = 1; a < args.size(); ++a) {
        const std::size_t nEquals = args[a].find('=');
        const std::size_t i = nEquals == std::string::npos ? PARAMETER_COUNT : FindParameter(args[a].c_str(), nEquals);
        if (i == PARAMETER_COUNT || abGiven[i])
            return false;
        abGiven[i] = true;
        const std::string strValue = args[a].substr(nEquals + 1);
        if (!IsNumber(i)) {
            *plNameCount = static_cast<uint32_t>(strValue.size());
            continue;
        }
        if (strValue.empty() || strValue.size() > 9 ||
            !std::all_of(strValue.begin(), strValue.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
            return false;
        NumberOf(*pSet, i) = static_cast<uint32_t>(std::stoul(strValue));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, nSize);
    FakeConsolePlatform platform;
    BuildFuzzRegistry(input, platform.registry);
    std::string strInput;
    const std::vector<std::string> args = Arguments(input, &strInput);
    if (!strInput.empty())
        platform.files["-"] = strInput;
    // The runs over several adapters at once: --list in either of its
    // forms, in any case, as every option is taken, and dsc export, which
    // gives every adapter there is.
    const bool bManyKeys = std::any_of(args.begin(), args.end(),
                                       [](const std::string& strArg) {
                                           return EqualNoCase("--list", strArg.data(), strArg.size()) ||
                                                  EqualNoCase("/list", strArg.data(), strArg.size());
                                       }) ||
                           (args.size() >= 2 && EqualNoCase("dsc", args[0].data(), args[0].size()) &&
                            EqualNoCase("export", args[1].data(), args[1].size()));
    CheckingRegistry checking(platform.registry, bManyKeys);
    platform.pServed = &checking;
    checking.Snapshot();

    const ToolRun run = RunTool(platform, args);
    const int nExit = run.nExit;

    FUZZ_REQUIRE(nExit >= EXIT_OK && nExit <= EXIT_WRITE_LEFT);
    FUZZ_REQUIRE(platform.registry.OpenKeyCount() == 0);
    RequireUnnamedValuesKept(platform.registry, checking.Before(),
                             [&args](const std::string&, std::size_t i) { return NamedOnLine(args, i); });
    RequireBeyondMarked(platform.registry, checking.Opened(), args, run.strOut);
    RequireNameQuotedBack(platform.registry, checking.Opened(), args, run.strOut);
    RequireJsonGivesHeldValues(platform.registry, checking.Before(), run.strOut);
    RequireRecordOfWrites(platform.events, checking.Writes(), platform.registry, checking.Before(), nExit);
    const bool bUnchanged = platform.registry.KeysNow() == checking.Before();
    const std::vector<std::size_t> named = RequireChecksInOrder(run.strErr);
    IpParameterSet checked;
    uint32_t lNameCount = 0;
    if (nExit != EXIT_USAGE && PlainCheckSet(args, &checked, &lNameCount)) {
        const unsigned failed = FailedParameterChecks(checked, lNameCount);
        FUZZ_REQUIRE(nExit == (failed == 0 ? EXIT_OK : EXIT_CHECK_FAILED));
        unsigned reported = 0;
        for (std::size_t n : named)
            reported |= 1u << n;
        FUZZ_REQUIRE(reported == failed);
    }
    switch (nExit) {
    case EXIT_USAGE:
    case EXIT_CHECK_FAILED:
    case EXIT_NOT_READABLE:
        FUZZ_REQUIRE(checking.Changes() == 0);
        break;
    case EXIT_WRITE_RESTORED:
        FUZZ_REQUIRE(bUnchanged);
        break;
    case EXIT_OK:
        if (!bUnchanged)
            RequireValidSetStored(platform.registry, checking.ChangedKey());
        break;
    }
    return 0;
}
