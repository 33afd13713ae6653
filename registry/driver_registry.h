#ifndef VTNETCFG_REGISTRY_DRIVER_REGISTRY_H
#define VTNETCFG_REGISTRY_DRIVER_REGISTRY_H

#include <cstdint>

#include "params/ip_parameter_set.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// The driver's registry operations, built on RegistryAccess. Each returns the
// registry result code of the call that decided it. hKey is the caller's one
// open key: it holds NO_KEY whenever no key is open.

uint32_t OpenLinkageKey(RegistryAccess& registry, RegKey& hKey);

// Reads "Bind" from the open Linkage key and yields the adapter it names.
uint32_t ReadBindAdapter(RegistryAccess& registry, RegKey hKey, char* pcAdapter);

// Opens the key acRegPath names. A path whose adapter character is not
// path-safe is refused with RESULT_INVALID_NAME and never reaches the registry.
uint32_t OpenParametersKey(RegistryAccess& registry, RegKey& hKey, const RegPath& acRegPath);

// A number is read only when it fills all 4 bytes; *plValue is set on success only.
uint32_t ReadNumber(RegistryAccess& registry, RegKey hKey, const char* pszName, uint32_t* plValue);

// The name is read only when it ends inside the bytes stored and fits
// acName with its terminator; acName is set on success only.
uint32_t ReadNodeName(RegistryAccess& registry, RegKey hKey, char (&acName)[NODE_NAME_SIZE]);

// Writes the five values in their order and stops at the first failure.
uint32_t WriteParameterSet(RegistryAccess& registry, RegKey hKey, const IpParameterSet& set);

// Closes the key, if any, and forgets it.
void CloseOpenKey(RegistryAccess& registry, RegKey& hKey);

#endif
