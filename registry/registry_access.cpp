#include "registry/registry_access.h"

#include <cstring>

uint32_t RegistryAccess::ReadHeldValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                       uint32_t* plSize)
{
    return ReadValue(hKey, pszName, plType, pData, plSize);
}

uint32_t RegistryAccess::WriteHeldValue(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                        uint32_t lSize)
{
    return WriteValue(hKey, pszName, lType, pData, lSize);
}

bool RegistryAccess::HeldText(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize)
{
    if (lSize > *plSize)
        return false;
    std::memcpy(pHeld, pch, lSize);
    *plSize = lSize;
    return true;
}
