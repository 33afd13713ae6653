// vtnetctl apply of an arbitrary file against the in-memory registry, whose
// contents and injected faults also come from the input. Every registry call
// is checked as it is made: only adapters' Parameters keys, only the five
// values. After the run: nothing changed unless the whole file was valid and
// every set passed; a restored failure left the registry as it was; no value
// the file leaves out of its adapter, by its own entry and by "*", holds
// anything else, by the held bytes;
// after a success every adapter written holds a set that passes the checks,
// and a second apply of the same file writes nothing; the events recorded
// name the values written as fuzz/fuzz_record.h says.
//
// Input: registry operations as fuzz/fuzz_registry.h reads them, then the file.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "console/command_line/exit_codes.h"
#include "desired/desired_file.h"
#include "fuzz/fuzz_record.h"
#include "fuzz/fuzz_registry.h"
#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

constexpr const char* FILE_NAME = "state.json";

class CheckingRegistry final : public RegistryAccess {
public:
    explicit CheckingRegistry(MemoryRegistry& memory) : m_memory(memory) {}

    const std::set<std::string>& ChangedKeys() const { return m_changedKeys; }
    const TriedWrites& Writes() const { return m_writes; }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override
    {
        FUZZ_REQUIRE(IsDriverKeyPath(pszPath, m_memory.LeadBytes()) && std::string(pszPath) != LINKAGE_KEY_PATH);
        FUZZ_REQUIRE(access != KeyAccess::All);
        const uint32_t lReturnCode = m_memory.OpenKey(pszPath, access, phKey);
        if (lReturnCode == RESULT_SUCCESS)
            m_paths[*phKey] = pszPath;
        return lReturnCode;
    }

    uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData, uint32_t* plSize) override
    {
        FUZZ_REQUIRE(IsParameterName(pszName));
        return m_memory.ReadAnsiValue(hKey, pszName, plType, pData, plSize);
    }

    uint32_t ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                           uint32_t* plSize) override
    {
        FUZZ_REQUIRE(IsParameterName(pszName));
        return m_memory.ReadValueAsHeld(hKey, pszName, plType, pData, plSize);
    }

    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData, uint32_t lSize) override
    {
        Change(hKey, pszName);
        m_writes.Add(m_paths[hKey], pszName);
        return m_memory.WriteValue(hKey, pszName, lType, pData, lSize);
    }

    uint32_t WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                            uint32_t lSize) override
    {
        Change(hKey, pszName);
        return m_memory.WriteValueAsHeld(hKey, pszName, lType, pData, lSize);
    }

    bool AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize) override
    {
        return m_memory.AnsiTextAsHeld(pch, lSize, pHeld, plSize);
    }

    bool HoldsTextInUtf16() const override { return m_memory.HoldsTextInUtf16(); }

    uint32_t DeleteValue(RegKey hKey, const char* pszName) override
    {
        Change(hKey, pszName);
        return m_memory.DeleteValue(hKey, pszName);
    }

    void CloseKey(RegKey hKey) override
    {
        m_paths.erase(hKey);
        m_memory.CloseKey(hKey);
    }

    LeadByteTest LeadBytes() const override { return m_memory.LeadBytes(); }

private:
    void Change(RegKey hKey, const char* pszName)
    {
        FUZZ_REQUIRE(IsParameterName(pszName));
        const auto path = m_paths.find(hKey);
        FUZZ_REQUIRE(path != m_paths.end());
        m_changedKeys.insert(path->second);
    }

    MemoryRegistry& m_memory;
    std::map<RegKey, std::string> m_paths;
    std::set<std::string> m_changedKeys;
    TriedWrites m_writes;
};

// Whether the file names value i of the adapter whose key this is. A file the
// parser refuses names nothing, and the tool must then write nothing.
class NamedInFile {
public:
    explicit NamedInFile(std::string strFile) : m_strText(std::move(strFile))
    {
        FileError error{};
        m_bParsed = ParseDesiredFile(m_strText.data(), m_strText.size(), &m_file, &error);
    }

    // An adapter's own entry, or "*" for an adapter from 1 to 9: "*" gives
    // what the adapter's own entry leaves out, wherever either stands.
    bool operator()(const std::string& strPath, std::size_t i) const
    {
        bool bGiven = false;
        for (std::size_t n = 0; m_bParsed && n < m_file.nAdapters; ++n) {
            const DesiredAdapter& entry = m_file.adapters[n];
            const bool bFor = entry.cAdapter == EVERY_ADAPTER ? IsAdapterPath(strPath)
                                                              : SamePath(ParametersPath(entry.cAdapter), strPath);
            bGiven = bGiven || (bFor && entry.abGiven[i]);
        }
        return bGiven;
    }

private:
    static bool SamePath(const std::string& a, const std::string& b)
    {
        const MemoryRegistry::NameLess less;
        return !less(a, b) && !less(b, a);
    }

    static bool IsAdapterPath(const std::string& strPath)
    {
        for (std::size_t n = 0; n < DESIRED_ADAPTER_MAX; ++n)
            if (SamePath(ParametersPath(DesiredAdapterAt(n)), strPath))
                return true;
        return false;
    }

    std::string m_strText;  // the parsed file's strings point into it
    DesiredFile m_file{};
    bool m_bParsed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, nSize);
    FakeConsolePlatform platform;
    CheckingRegistry checking(platform.registry);
    platform.pServed = &checking;
    BuildFuzzRegistry(input, platform.registry);
    const MemoryRegistry::Keys before = platform.registry.KeysNow();
    platform.files[FILE_NAME] = input.Rest();
    const NamedInFile named(platform.files[FILE_NAME]);

    const int nExit = RunTool(platform, {"apply", FILE_NAME}).nExit;
    FUZZ_REQUIRE(nExit >= EXIT_OK && nExit <= EXIT_WRITE_LEFT);
    FUZZ_REQUIRE(platform.registry.OpenKeyCount() == 0);
    RequireUnnamedValuesKept(platform.registry, before, named);
    RequireRecordOfWrites(platform.events, checking.Writes(), platform.registry, before, nExit);
    const bool bUnchanged = platform.registry.KeysNow() == before;
    switch (nExit) {
    case EXIT_USAGE:
    case EXIT_CHECK_FAILED:
    case EXIT_NOT_READABLE:
        FUZZ_REQUIRE(checking.ChangedKeys().empty());
        break;
    case EXIT_WRITE_RESTORED:
        FUZZ_REQUIRE(bUnchanged);
        break;
    case EXIT_OK: {
        for (const std::string& strPath : checking.ChangedKeys())
            RequireValidSetStored(platform.registry, strPath);
        // The same file again: in the desired state, nothing written.
        const std::size_t nWrites = platform.registry.Writes().size();
        FUZZ_REQUIRE(RunTool(platform, {"test", FILE_NAME}).nExit == EXIT_OK);
        FUZZ_REQUIRE(RunTool(platform, {"apply", FILE_NAME}).nExit == EXIT_OK);
        FUZZ_REQUIRE(platform.registry.Writes().size() == nWrites);
        break;
    }
    }
    return 0;
}
