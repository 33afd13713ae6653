#include "registry/win32_registry.h"

#include <windows.h>

namespace {

HKEY ToHkey(RegKey hKey)
{
    return reinterpret_cast<HKEY>(hKey);
}

}  // namespace

uint32_t Win32Registry::OpenKey(const char* pszPath, RegKey* phKey)
{
    HKEY hOpened = nullptr;
    const LONG lReturnCode = RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszPath, 0, KEY_ALL_ACCESS, &hOpened);
    if (lReturnCode == ERROR_SUCCESS)
        *phKey = reinterpret_cast<RegKey>(hOpened);
    return static_cast<uint32_t>(lReturnCode);
}

uint32_t Win32Registry::ReadValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                  uint32_t* plSize)
{
    DWORD dwType = 0;
    DWORD dwSize = *plSize;
    const LONG lReturnCode = RegQueryValueExA(ToHkey(hKey), pszName, nullptr, &dwType,
                                              static_cast<BYTE*>(pData), &dwSize);
    *plType = dwType;
    *plSize = dwSize;
    return static_cast<uint32_t>(lReturnCode);
}

uint32_t Win32Registry::WriteValue(RegKey hKey, const char* pszName, uint32_t lType,
                                   const void* pData, uint32_t lSize)
{
    return static_cast<uint32_t>(RegSetValueExA(ToHkey(hKey), pszName, 0, lType,
                                                static_cast<const BYTE*>(pData), lSize));
}

void Win32Registry::CloseKey(RegKey hKey)
{
    if (hKey != NO_KEY)
        RegCloseKey(ToHkey(hKey));
}
