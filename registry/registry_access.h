#ifndef VTNETCFG_REGISTRY_REGISTRY_ACCESS_H
#define VTNETCFG_REGISTRY_REGISTRY_ACCESS_H

#include <cstddef>
#include <cstdint>

// An open registry key, opaque to the portable code.
struct RegistryKeyTag;
using RegKey = RegistryKeyTag*;
constexpr RegKey NO_KEY = nullptr;

// Registry result codes: 0 for success, otherwise the platform's error code.
// The dialog compares with RESULT_SUCCESS only; the console tool also tells
// an absent value, a bigger one and a refusal apart. The codes marked below
// are produced by the core itself.
constexpr uint32_t RESULT_SUCCESS = 0;
constexpr uint32_t RESULT_FILE_NOT_FOUND = 2;
constexpr uint32_t RESULT_ACCESS_DENIED = 5;
constexpr uint32_t RESULT_INVALID_HANDLE = 6;
constexpr uint32_t RESULT_NOT_ENOUGH_MEMORY = 8;  // produced by the core: no room for a value
constexpr uint32_t RESULT_INVALID_DATA = 13;   // produced by the core: unusable data
constexpr uint32_t RESULT_INVALID_NAME = 123;  // produced by the core: unsafe key name
constexpr uint32_t RESULT_MORE_DATA = 234;
constexpr uint32_t RESULT_KEY_DELETED = 1018;  // the key was deleted while held open

// Value types, as the registry numbers them.
constexpr uint32_t VALUE_TYPE_SZ = 1;
constexpr uint32_t VALUE_TYPE_EXPAND_SZ = 2;
constexpr uint32_t VALUE_TYPE_BINARY = 3;
constexpr uint32_t VALUE_TYPE_DWORD = 4;
constexpr uint32_t VALUE_TYPE_MULTI_SZ = 7;

// The strings, which the registry holds in UTF-16 and hands over in the ANSI
// code page: REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
constexpr bool IsTextType(uint32_t lType)
{
    return lType == VALUE_TYPE_SZ || lType == VALUE_TYPE_EXPAND_SZ || lType == VALUE_TYPE_MULTI_SZ;
}

// The rights a key is opened with. The dialog asks for everything; the
// console tool asks for no more than its command needs.
enum class KeyAccess {
    All,
    Query,
    QueryAndSet,
};

// Whether a byte is the lead byte of a double-byte character in the ANSI
// code page, in which command lines, key paths and value names are given.
using LeadByteTest = bool (*)(unsigned char b);

// The bytes of the character of the ANSI code page that a text starts
// with: 1, 2 for a lead byte and a trail byte that the code page pairs with
// it, or 0 for a lead byte that the byte after it does not complete, which
// is no character at all (a name held as bytes may hold one).
using CharacterTest = std::size_t (*)(const char* psz);

// The test of a single-byte code page: no byte leads.
inline bool NoLeadByte(unsigned char)
{
    return false;
}

// The only door to the registry. Every key is opened under
// HKEY_LOCAL_MACHINE; no key is ever created or deleted.
class RegistryAccess {
public:
    // On success puts the open key into *phKey; on failure leaves it alone.
    virtual uint32_t OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey) = 0;

    // *plSize goes in as the buffer's size and comes back as the bytes
    // stored. A value larger than the buffer fails with RESULT_MORE_DATA,
    // leaves the buffer untouched and gives its size in *plSize.
    virtual uint32_t ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                               uint32_t* plSize) = 0;

    // Creates the value or replaces it, whatever its earlier type.
    virtual uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                uint32_t lSize) = 0;

    // Removes a value again; only the console tool's restore of a value that
    // was absent before its run wrote it does this.
    virtual uint32_t DeleteValue(RegKey hKey, const char* pszName) = 0;

    // Does nothing for NO_KEY.
    virtual void CloseKey(RegKey hKey) = 0;

    // The value as the registry holds it, a string in UTF-16: what ReadAnsiValue
    // gives in the ANSI code page loses what that cannot hold. Used as
    // ReadAnsiValue is. A registry that holds strings as they were written, as
    // an in-memory one does, gives what ReadAnsiValue gives.
    virtual uint32_t ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                   uint32_t* plSize);

    // Puts back what ReadValueAsHeld gave, unchanged.
    virtual uint32_t WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                    uint32_t lSize);

    // What the registry holds once WriteValue has written this ANSI string,
    // into pHeld of *plSize bytes; *plSize comes back as the bytes held.
    // Returns false when they do not fit.
    virtual bool AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize);

    // Whether strings are held in UTF-16, least significant byte first, as
    // Windows holds them; otherwise as written.
    virtual bool HoldsTextInUtf16() const;

    // What ReadAnsiValue gives of this held string, where that takes no read:
    // held as written, the same bytes; in UTF-16, ASCII alone, which every
    // ANSI code page gives as its low bytes. pch has room for lHeldSize
    // bytes; *plSize comes back as the bytes given. False for any other.
    bool HeldTextAsAnsi(const void* pHeld, uint32_t lHeldSize, char* pch, uint32_t* plSize) const;

    // The lead bytes of the code page in which paths and names are given.
    virtual LeadByteTest LeadBytes() const = 0;
    // Its characters, where a text is quoted or escaped.
    virtual CharacterTest Characters() const = 0;

protected:
    ~RegistryAccess() = default;
};

#endif
