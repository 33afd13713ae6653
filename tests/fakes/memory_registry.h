#ifndef VTNETCFG_TESTS_FAKES_MEMORY_REGISTRY_H
#define VTNETCFG_TESTS_FAKES_MEMORY_REGISTRY_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "registry/registry_access.h"

// An in-memory HKEY_LOCAL_MACHINE that answers as the Win32 registry does in
// every case the core relies on, and records what was opened and written.
class MemoryRegistry final : public RegistryAccess {
public:
    struct Value {
        uint32_t lType;
        std::vector<unsigned char> abData;
        bool operator==(const Value&) const = default;
    };
    struct Write {
        std::string strPath;
        std::string strName;
        Value value;             // unused for a deletion
        bool bDeleted = false;
    };

    // Key names compare without regard to case, as in the registry.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Values = std::map<std::string, Value, NameLess>;
    using Keys = std::map<std::string, Values, NameLess>;

    void AddKey(const std::string& strPath);
    void SetValue(const std::string& strPath, const std::string& strName, uint32_t lType,
                  std::vector<unsigned char> abData);
    void SetDword(const std::string& strPath, const std::string& strName, uint32_t lValue);
    // Stores the text with its terminator, as a REG_SZ.
    void SetString(const std::string& strPath, const std::string& strName, const std::string& strText);
    void RemoveValue(const std::string& strPath, const std::string& strName);
    // Opens of this key fail with RESULT_ACCESS_DENIED, as for a user lacking full access.
    void DenyAccess(const std::string& strPath);
    // Opens of this key that ask for more than KeyAccess::Query fail with
    // RESULT_ACCESS_DENIED, as for a user who may only read it.
    void AllowQueryOnly(const std::string& strPath);
    // Writes of this value name fail with the code, as a full or failing disk would.
    void FailWrites(const std::string& strName, uint32_t lReturnCode);
    // The nth write or deletion from now on (counting from 1) fails with the code.
    void FailNthChange(int nChange, uint32_t lReturnCode);
    // The same, but the change is made before the code comes back, as over a
    // network connection that fails after the server has acted.
    void FailNthChangeAfterMaking(int nChange, uint32_t lReturnCode);

    const Keys& KeysNow() const { return m_keys; }
    const Value* Find(const std::string& strPath, const std::string& strName) const;
    const std::vector<std::string>& OpenAttempts() const { return m_openAttempts; }
    const std::vector<KeyAccess>& OpenAccesses() const { return m_openAccesses; }
    const std::vector<Write>& Writes() const { return m_writes; }
    std::size_t OpenKeyCount() const { return m_open.size(); }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override;
    uint32_t ReadValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override;
    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override;
    uint32_t DeleteValue(RegKey hKey, const char* pszName) override;
    void CloseKey(RegKey hKey) override;
    LeadByteTest LeadBytes() const override { return isLeadByte; }

    // The code page's lead bytes, single-byte unless a test says otherwise.
    LeadByteTest isLeadByte = NoLeadByte;

private:
    struct OpenKeyEntry {
        std::string strPath;
        KeyAccess access;
    };
    struct ChangeFailure {
        uint32_t lReturnCode;
        bool bMade;
    };
    // The key a change may go to, or the code that refuses it; *plAfter is
    // the code of a change that is made and then fails.
    uint32_t CheckChange(RegKey hKey, const char* pszName, const OpenKeyEntry** ppOpen, uint32_t* plAfter);

    Keys m_keys;
    std::set<std::string, NameLess> m_denied;
    std::set<std::string, NameLess> m_queryOnly;
    std::map<std::string, uint32_t, NameLess> m_failingWrites;
    std::map<int, ChangeFailure> m_failingChanges;
    int m_nChanges = 0;
    std::map<RegKey, OpenKeyEntry> m_open;
    uintptr_t m_nextHandle = 0x100;
    std::vector<std::string> m_openAttempts;
    std::vector<KeyAccess> m_openAccesses;
    std::vector<Write> m_writes;
};

// Helpers for the fixtures of the driver's keys.
std::string ParametersPath(char cAdapter);
extern const char* const LINKAGE_PATH_TEXT;
// An adapter with all five values stored: 1500, 64, 2048, 128, "NODE-0123456789A".
void StoreSampleAdapter(MemoryRegistry& registry, char cAdapter);

// The lead bytes of code page 932 (Shift JIS): 0x81 to 0x9F and 0xE0 to 0xFC.
bool Cp932LeadByte(unsigned char b);
// "Bind" data whose first entry names the adapter, as the driver writes it.
std::vector<unsigned char> BindData(char cAdapter);
// "Bind" data of one entry per adapter, in the order given.
std::vector<unsigned char> BindListData(const std::string& strAdapters);

#endif
