#ifndef VTNETCFG_REGISTRY_DRIVER_REGISTRY_H
#define VTNETCFG_REGISTRY_DRIVER_REGISTRY_H

#include <cstdint>

#include "params/parameter_table.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// The driver's registry operations, built on RegistryAccess. Each returns the
// registry result code of the call that decided it. hKey is the caller's one
// open key: it holds NO_KEY whenever no key is open.

uint32_t OpenLinkageKey(RegistryAccess& registry, KeyAccess access, RegKey& hKey);

// Reads "Bind" from the open Linkage key and yields the adapter its first
// entry names. The whole list is read, up to the driver's longest
// (BIND_DATA_SIZE bytes); longer data is no list the driver writes and fails
// with RESULT_MORE_DATA.
uint32_t ReadBindAdapter(RegistryAccess& registry, RegKey hKey, char* pcAdapter);

// Opens the key acRegPath names. A path whose adapter character is not
// path-safe is refused with RESULT_INVALID_NAME and never reaches the registry.
uint32_t OpenParametersKey(RegistryAccess& registry, KeyAccess access, RegKey& hKey,
                           const RegPath& acRegPath);

// Why stored bytes do not make a parameter's value.
enum class ValueProblem {
    None,
    WrongSize,     // a number not of exactly 4 bytes
    TooLong,       // a name that does not fit NODE_NAME_SIZE bytes
    NoTerminator,  // a name that fills NODE_NAME_SIZE bytes without a NUL
};

// A number is only ever made of exactly 4 bytes, least significant first;
// *plValue is set for ValueProblem::None only.
ValueProblem DecodeNumber(const unsigned char* pbData, uint32_t lSize, uint32_t* plValue);

// The name ends at its first NUL or with the bytes stored, and must fit
// acName with its terminator; acName is set for ValueProblem::None only.
ValueProblem DecodeNodeName(const unsigned char* pbData, uint32_t lSize,
                            char (&acName)[NODE_NAME_SIZE]);

// A parameter as a save stores it: a number as the 4 bytes of a REG_DWORD,
// least significant first; the name as a REG_SZ with its terminator.
struct ValueForm {
    uint32_t lType;
    uint32_t lSize;
    unsigned char abData[NODE_NAME_SIZE];
};
void ParameterValueForm(const IpParameterSet& set, std::size_t i, ValueForm* pForm);

// Reads a number by the decoding rule above; *plValue is set on success only.
uint32_t ReadNumber(RegistryAccess& registry, RegKey hKey, const char* pszName, uint32_t* plValue);

// Reads the name by the decoding rule above; acName is set on success only.
uint32_t ReadNodeName(RegistryAccess& registry, RegKey hKey, char (&acName)[NODE_NAME_SIZE]);

// Writes the five values in their order and stops at the first failure;
// *pnWritten, when asked for, gets how many were written before it.
uint32_t WriteParameterSet(RegistryAccess& registry, RegKey hKey, const IpParameterSet& set,
                           std::size_t* pnWritten = nullptr);

// Closes the key, if any, and forgets it.
void CloseOpenKey(RegistryAccess& registry, RegKey& hKey);

#endif
