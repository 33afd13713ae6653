#include "registry/registry_access.h"

#include <cstring>

uint32_t RegistryAccess::ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                       uint32_t* plSize)
{
    return ReadAnsiValue(hKey, pszName, plType, pData, plSize);
}

uint32_t RegistryAccess::WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                        uint32_t lSize)
{
    return WriteValue(hKey, pszName, lType, pData, lSize);
}

bool RegistryAccess::AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize)
{
    if (lSize > *plSize)
        return false;
    std::memcpy(pHeld, pch, lSize);
    *plSize = lSize;
    return true;
}

bool RegistryAccess::HoldsTextInUtf16() const
{
    return false;
}

bool RegistryAccess::HeldTextAsAnsi(const void* pHeld, uint32_t lHeldSize, char* pch, uint32_t* plSize) const
{
    if (!HoldsTextInUtf16()) {
        std::memcpy(pch, pHeld, lHeldSize);
        *plSize = lHeldSize;
        return true;
    }
    if (lHeldSize % 2 != 0)
        return false;
    const auto* pbHeld = static_cast<const unsigned char*>(pHeld);
    for (uint32_t b = 0; b < lHeldSize; b += 2) {
        if (pbHeld[b] >= 0x80 || pbHeld[b + 1] != 0)
            return false;
        pch[b / 2] = static_cast<char>(pbHeld[b]);
    }
    *plSize = lHeldSize / 2;
    return true;
}
