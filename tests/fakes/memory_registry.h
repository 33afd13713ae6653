#ifndef VTNETCFG_TESTS_FAKES_MEMORY_REGISTRY_H
#define VTNETCFG_TESTS_FAKES_MEMORY_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "registry/registry_access.h"

// The lead bytes of code page 932 (Shift JIS): 0x81 to 0x9F and 0xE0 to 0xFC.
bool Cp932LeadByte(unsigned char b);
// Its characters: a lead byte and a trail byte, 0x40 to 0x7E or 0x80 to
// 0xFC, are one; a lead byte before any other byte is none.
std::size_t Cp932CharacterBytes(const char* psz);
// The characters of a single-byte code page: one byte each.
std::size_t SingleByteCharacterBytes(const char* psz);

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
        Value value;             // as held; unused for a deletion
        bool bDeleted = false;
    };

    // Key names compare without regard to case, as in the registry.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Values = std::map<std::string, Value, NameLess>;
    using Keys = std::map<std::string, Values, NameLess>;

    void AddKey(const std::string& strPath);
    // Stores the bytes as held.
    void SetValue(const std::string& strPath, const std::string& strName, uint32_t lType,
                  std::vector<unsigned char> abData);
    // Stores the bytes as WriteValue would, a string in the code page.
    void SetWritten(const std::string& strPath, const std::string& strName, uint32_t lType,
                    const std::vector<unsigned char>& abData);
    void SetDword(const std::string& strPath, const std::string& strName, uint32_t lValue);
    // Stores the text with its terminator, as a REG_SZ, as WriteValue would.
    void SetString(const std::string& strPath, const std::string& strName, const std::string& strText);
    // Stores the text with its terminator, as a REG_SZ held in UTF-16,
    // whatever the code page can hold (with bHoldsUtf16 only).
    void SetWideString(const std::string& strPath, const std::string& strName, const std::u16string& wstrText);
    void RemoveValue(const std::string& strPath, const std::string& strName);
    // Opens of this key fail with RESULT_ACCESS_DENIED, as for a user lacking full access.
    void DenyAccess(const std::string& strPath);
    // Opens of this key that ask for more than KeyAccess::Query fail with
    // RESULT_ACCESS_DENIED, as for a user who may only read it.
    void AllowQueryOnly(const std::string& strPath);
    // Writes of this value name fail with the code, as a full or failing disk would.
    void FailWrites(const std::string& strName, uint32_t lReturnCode);
    // The nth write or deletion from now on (counting from 1) fails with the
    // code without being made; with RESULT_SUCCESS it is answered as done all
    // the same, as a write that goes elsewhere than it was sent is.
    void FailNthChange(int nChange, uint32_t lReturnCode);
    // The same, but the change is made before the code comes back, as over a
    // network connection that fails after the server has acted.
    void FailNthChangeAfterMaking(int nChange, uint32_t lReturnCode);
    // Runs before each write or deletion, given its number from 1: what
    // happens meanwhile, such as an interrupt.
    std::function<void(int nChange)> beforeChange;

    // The values as held, strings in UTF-16 with bHoldsUtf16.
    const Keys& KeysNow() const { return m_keys; }
    // What ReadAnsiValue gives of a value held so.
    Value AsRead(const Value& held) const;
    const Value* Find(const std::string& strPath, const std::string& strName) const;
    const std::vector<std::string>& OpenAttempts() const { return m_openAttempts; }
    const std::vector<KeyAccess>& OpenAccesses() const { return m_openAccesses; }
    const std::vector<Write>& Writes() const { return m_writes; }
    // The names of the values read through ReadAnsiValue, in the ANSI code page.
    const std::vector<std::string>& AnsiReads() const { return m_ansiReads; }
    std::size_t OpenKeyCount() const { return m_open.size(); }
    // The writes and deletions tried so far, failed ones too.
    int ChangesTried() const { return m_nChanges; }

    uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) override;
    uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override;
    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override;
    uint32_t DeleteValue(RegKey hKey, const char* pszName) override;
    void CloseKey(RegKey hKey) override;
    uint32_t ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                           uint32_t* plSize) override;
    uint32_t WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                            uint32_t lSize) override;
    bool AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize) override;
    bool HoldsTextInUtf16() const override { return bHoldsUtf16; }
    LeadByteTest LeadBytes() const override { return isLeadByte; }
    // The characters of the two code pages the fakes model: 932 where the
    // lead bytes are 932's, else a single-byte one.
    CharacterTest Characters() const override
    {
        return isLeadByte == Cp932LeadByte ? Cp932CharacterBytes : SingleByteCharacterBytes;
    }

    // The code page's lead bytes, single-byte unless a test says otherwise.
    LeadByteTest isLeadByte = NoLeadByte;
    // Strings are held as written unless this is set: then in UTF-16, as
    // Windows holds them, read and written through Latin-1, in which each
    // byte is the character of its number and a character beyond U+00FF
    // reads as '?'. Set it before storing strings.
    bool bHoldsUtf16 = false;

private:
    struct OpenKeyEntry {
        std::string strPath;
        KeyAccess access;
    };
    struct ChangeFailure {
        uint32_t lReturnCode;
        bool bMade;
    };
    // The key a change may go to (nullptr for one not to be made), or the
    // code that refuses it; *plAfter is the code of a change that is made
    // and then fails.
    uint32_t CheckChange(RegKey hKey, const char* pszName, const OpenKeyEntry** ppOpen, uint32_t* plAfter);
    uint32_t Read(RegKey hKey, const char* pszName, bool bAsHeld, uint32_t* plType, void* pData, uint32_t* plSize);
    uint32_t Store(RegKey hKey, const char* pszName, Value value);
    // The string as held once WriteValue has written these bytes.
    std::vector<unsigned char> Held(const unsigned char* pb, std::size_t nSize) const;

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
    std::vector<std::string> m_ansiReads;
};

// Helpers for the fixtures of the driver's keys.
std::string ParametersPath(char cAdapter);
extern const char* const LINKAGE_PATH_TEXT;
// An adapter with all five values stored: 1500, 64, 2048, 128, "NODE-0123456789A".
void StoreSampleAdapter(MemoryRegistry& registry, char cAdapter);

// The text and its terminator in UTF-16, least significant byte first, as
// the registry holds a string.
std::vector<unsigned char> Utf16Bytes(const std::u16string& wstrText);

// "Bind" data whose first entry names the adapter, as the driver writes it.
std::vector<unsigned char> BindData(char cAdapter);
// "Bind" data of one entry per adapter, in the order given.
std::vector<unsigned char> BindListData(const std::string& strAdapters);

#endif
