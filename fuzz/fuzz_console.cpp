// vtnetctl on the in-memory registry: registry contents, injected faults and
// the command line all come from the input. Every registry call is checked
// as it is made: only the driver's keys, each opened with no more access
// than a command needs; changes only in the one adapter key opened to set,
// only of the five values, each either in the form a save gives it or put
// back exactly as it was. After the run: a usage error, a failed check or a
// failed read wrote nothing; a restored failure left the registry as it was;
// a successful set left a set that passes every check.
//
// Input: registry operations as fuzz/fuzz_registry.h reads them, then the
// command line, its arguments separated by NUL bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/exit_codes.h"
#include "fuzz/fuzz_registry.h"
#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"
#include "tests/fakes/fake_console_platform.h"

namespace {

class CheckingRegistry final : public RegistryAccess {
public:
    explicit CheckingRegistry(MemoryRegistry& memory) : m_memory(memory) {}

    // The values as they were before the run, to tell a restore from a change.
    void Snapshot() { m_before = m_memory.KeysNow(); }
    const MemoryRegistry::Keys& Before() const { return m_before; }
    int Changes() const { return m_nChanges; }
    const std::string& ChangedKey() const { return m_strChangedKey; }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override
    {
        FUZZ_REQUIRE(IsDriverKeyPath(pszPath, m_memory.LeadBytes()));
        FUZZ_REQUIRE(access != KeyAccess::All);
        FUZZ_REQUIRE(access == KeyAccess::Query || std::string(pszPath) != LINKAGE_KEY_PATH);
        FUZZ_REQUIRE(m_open.empty());
        const uint32_t lReturnCode = m_memory.OpenKey(pszPath, access, phKey);
        if (lReturnCode == RESULT_SUCCESS)
            m_open[*phKey] = Opened{pszPath, access};
        return lReturnCode;
    }

    uint32_t ReadValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override
    {
        const Opened& opened = OpenedKey(hKey);
        if (opened.strPath == LINKAGE_KEY_PATH)
            FUZZ_REQUIRE(std::string(pszName) == BIND_VALUE_NAME);
        else
            FUZZ_REQUIRE(IsParameterName(pszName));
        return m_memory.ReadValue(hKey, pszName, plType, pData, plSize);
    }

    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override
    {
        CheckChange(hKey, pszName);
        const auto* pb = static_cast<const unsigned char*>(pData);
        const MemoryRegistry::Value value{lType, std::vector<unsigned char>(pb, pb + lSize)};
        FUZZ_REQUIRE(IsSavedForm(pszName, value) || WasBefore(OpenedKey(hKey).strPath, pszName, &value));
        return m_memory.WriteValue(hKey, pszName, lType, pData, lSize);
    }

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

private:
    struct Opened {
        std::string strPath;
        KeyAccess access;
    };

    const Opened& OpenedKey(RegKey hKey) const
    {
        const auto open = m_open.find(hKey);
        FUZZ_REQUIRE(open != m_open.end());
        return open->second;
    }

    void CheckChange(RegKey hKey, const char* pszName)
    {
        const Opened& opened = OpenedKey(hKey);
        FUZZ_REQUIRE(opened.access == KeyAccess::QueryAndSet);
        FUZZ_REQUIRE(opened.strPath != LINKAGE_KEY_PATH);
        FUZZ_REQUIRE(IsParameterName(pszName));
        FUZZ_REQUIRE(m_strChangedKey.empty() || m_strChangedKey == opened.strPath);
        m_strChangedKey = opened.strPath;
        ++m_nChanges;
    }

    static bool IsSavedForm(const std::string& strName, const MemoryRegistry::Value& value)
    {
        if (strName != ParameterValueName(NODE_NAME_INDEX))
            return value.lType == VALUE_TYPE_DWORD && value.abData.size() == 4;
        const std::size_t nSize = value.abData.size();
        return value.lType == VALUE_TYPE_SZ && (nSize == 1 || nSize == NODE_NAME_LENGTH + 1) &&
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
    MemoryRegistry::Keys m_before;
    std::map<RegKey, Opened> m_open;
    int m_nChanges = 0;
    std::string m_strChangedKey;
};

std::vector<std::string> Arguments(FuzzInput& input)
{
    std::vector<std::string> args;
    const std::string strRest = input.Rest();
    std::size_t nStart = 0;
    while (nStart <= strRest.size() && args.size() < 24) {
        const std::size_t nEnd = std::min(strRest.find('\0', nStart), strRest.size());
        args.push_back(strRest.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, nSize);
    FakeConsolePlatform platform;
    CheckingRegistry checking(platform.registry);
    platform.pServed = &checking;
    BuildFuzzRegistry(input, platform.registry);
    checking.Snapshot();

    const std::vector<std::string> args = Arguments(input);
    const int nExit = RunTool(platform, args).nExit;

    FUZZ_REQUIRE(nExit >= EXIT_OK && nExit <= EXIT_WRITE_LEFT);
    FUZZ_REQUIRE(platform.registry.OpenKeyCount() == 0);
    const bool bUnchanged = platform.registry.KeysNow() == checking.Before();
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
