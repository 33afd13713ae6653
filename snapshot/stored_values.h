#ifndef VTNETCFG_SNAPSHOT_STORED_VALUES_H
#define VTNETCFG_SNAPSHOT_STORED_VALUES_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"
#include "registry/driver_registry.h"
#include "registry/registry_access.h"

// Values up to this size are read without an allocation.
constexpr uint32_t SMALL_VALUE_SIZE = 64;

// Bytes of a value, whatever their size.
class ValueBytes {
public:
    ValueBytes() = default;
    ValueBytes(const ValueBytes&) = delete;
    ValueBytes& operator=(const ValueBytes&) = delete;
    ~ValueBytes();

    using Reader = uint32_t (RegistryAccess::*)(RegKey, const char*, uint32_t*, void*, uint32_t*);
    // Reads them with the reader given, into a buffer of the size they need.
    uint32_t Read(RegistryAccess& registry, Reader read, RegKey hKey, const char* pszName, uint32_t* plType);
    // Makes them what ReadAnsiValue gives of the held string, where the registry
    // can tell without a read (RegistryAccess::HeldTextAsAnsi).
    bool Narrow(const RegistryAccess& registry, const ValueBytes& held);

    uint32_t Size() const { return m_lSize; }
    const unsigned char* Data() const { return m_pbData != nullptr ? m_pbData : m_abSmall; }

private:
    // A buffer of lSize bytes in place of the one before; nullptr when there is no room.
    unsigned char* Room(uint32_t lSize);

    uint32_t m_lSize = 0;
    unsigned char m_abSmall[SMALL_VALUE_SIZE];
    unsigned char* m_pbData = nullptr;  // values too big for m_abSmall
};

// One value as stored: as a load reads it, in the ANSI code page, and as
// the registry holds it, so that a failed run can put back exactly that.
class StoredValue {
public:
    StoredValue() = default;
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;

    // Reads the value; an absent one is a success with Present() false.
    uint32_t Read(RegistryAccess& registry, RegKey hKey, const char* pszName);

    bool Present() const { return m_bPresent; }
    uint32_t Type() const { return m_lType; }
    // As a load reads it, ReadAnsiValue's form: a string in the ANSI code page.
    uint32_t AnsiSize() const { return AsRead().Size(); }
    const unsigned char* AnsiData() const { return AsRead().Data(); }
    // As the registry holds it: for a string, in UTF-16.
    const ValueBytes& AsHeld() const { return m_held; }
    // Whether writing what a load reads would store what the registry holds:
    // false for a string with characters the ANSI code page cannot hold.
    bool HeldAsRead() const { return m_bHeldAsRead; }
    // Whether a write of this form would leave it as it is.
    bool Equals(const ValueForm& form) const;

private:
    const ValueBytes& AsRead() const { return IsTextType(m_lType) ? m_readText : m_held; }
    // Whether WriteValue of the string as read would hold exactly what is held.
    bool RewritesHeld(RegistryAccess& registry) const;

    bool m_bPresent = false;
    bool m_bHeldAsRead = true;
    uint32_t m_lType = 0;
    ValueBytes m_held;
    ValueBytes m_readText;  // strings only: in the ANSI code page
};

// The five values of one adapter as stored, and what a load makes of them.
struct StoredParameters {
    StoredValue values[PARAMETER_COUNT];
    IpParameterSet effective;              // what the dialog would show
    ValueProblem problems[PARAMETER_COUNT];  // why a present value shows its default
};

// Reads all five. On a failed read, the result is its code and *pnFailed
// names the value.
uint32_t ReadStoredParameters(RegistryAccess& registry, RegKey hKey, StoredParameters* pStored,
                              std::size_t* pnFailed);

// Whether the effective value comes from the registry rather than the
// default: the value is present and reads as a value of its kind.
inline bool IsStoredReadably(const StoredParameters& stored, std::size_t i)
{
    return stored.values[i].Present() && stored.problems[i] == ValueProblem::None;
}

// How what a load reads of a value stands to what the registry holds.
enum class HeldForm : unsigned char {
    Exact,         // read as held, or absent
    Unreadable,    // its problem tells why: the default stands in
    OtherType,     // a number's 4 bytes held as neither REG_DWORD nor REG_BINARY,
                   // or a name's bytes as no string type (REG_BINARY, say)
    MoreAfterEnd,  // a name with more than NULs after its first terminator
    BeyondAnsi,    // a string the ANSI code page cannot hold, read with others in place
};

// The first of these that value i shows. Only NULs after a name's
// terminator lose nothing when it is written as a save writes it.
HeldForm HeldFormOf(const StoredParameters& stored, std::size_t i);

#endif
