#ifndef VTNETCFG_REGISTRY_WIN32_REGISTRY_H
#define VTNETCFG_REGISTRY_WIN32_REGISTRY_H

#include "registry/registry_access.h"

// RegistryAccess on the real registry, under HKEY_LOCAL_MACHINE.
class Win32Registry final : public RegistryAccess {
public:
    uint32_t OpenKey(const char* pszPath, RegKey* phKey) override;
    uint32_t ReadValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                       uint32_t* plSize) override;
    uint32_t WriteValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                        uint32_t lSize) override;
    void CloseKey(RegKey hKey) override;
};

#endif
