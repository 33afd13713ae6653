#ifndef VTNETCFG_DESIRED_STORED_VALUES_H
#define VTNETCFG_DESIRED_STORED_VALUES_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"
#include "registry/driver_registry.h"
#include "registry/registry_access.h"

// One value exactly as the registry holds it, whatever its size, so that a
// failed run can put it back.
class StoredValue {
public:
    StoredValue() = default;
    StoredValue(const StoredValue&) = delete;
    StoredValue& operator=(const StoredValue&) = delete;
    ~StoredValue();

    // Reads the value; an absent one is a success with Present() false.
    uint32_t Read(RegistryAccess& registry, RegKey hKey, const char* pszName);

    bool Present() const { return m_bPresent; }
    uint32_t Type() const { return m_lType; }
    uint32_t Size() const { return m_lSize; }
    const unsigned char* Data() const { return m_pbData != nullptr ? m_pbData : m_abSmall; }
    // Whether it is stored in exactly this form.
    bool Equals(const ValueForm& form) const;

private:
    bool m_bPresent = false;
    uint32_t m_lType = 0;
    uint32_t m_lSize = 0;
    unsigned char m_abSmall[64];
    unsigned char* m_pbData = nullptr;  // values too big for m_abSmall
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

// Whether the effective value comes from the registry rather than the default.
inline bool IsStored(const StoredParameters& stored, std::size_t i)
{
    return stored.values[i].Present() && stored.problems[i] == ValueProblem::None;
}

#endif
