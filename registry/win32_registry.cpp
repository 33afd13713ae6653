#include "registry/win32_registry.h"

#include <windows.h>

namespace {

HKEY ToHkey(RegKey hKey)
{
    return reinterpret_cast<HKEY>(hKey);
}

REGSAM ToRegsam(KeyAccess access)
{
    switch (access) {
    case KeyAccess::Query:
        return KEY_QUERY_VALUE;
    case KeyAccess::QueryAndSet:
        return KEY_QUERY_VALUE | KEY_SET_VALUE;
    case KeyAccess::All:
        break;
    }
    return KEY_ALL_ACCESS;
}

}  // namespace

Win32Registry::~Win32Registry()
{
    CloseKey(m_hRemoteRoot);
}

uint32_t Win32Registry::Connect(const char* pszComputer)
{
    HKEY hRoot = nullptr;
    const LONG lReturnCode = RegConnectRegistryA(pszComputer, HKEY_LOCAL_MACHINE, &hRoot);
    if (lReturnCode == ERROR_SUCCESS) {
        CloseKey(m_hRemoteRoot);
        m_hRemoteRoot = reinterpret_cast<RegKey>(hRoot);
    }
    return static_cast<uint32_t>(lReturnCode);
}

uint32_t Win32Registry::OpenKey(const char* pszPath, KeyAccess access, RegKey* phKey)
{
    const HKEY hRoot = m_hRemoteRoot != NO_KEY ? ToHkey(m_hRemoteRoot) : HKEY_LOCAL_MACHINE;
    HKEY hOpened = nullptr;
    const LONG lReturnCode = RegOpenKeyExA(hRoot, pszPath, 0, ToRegsam(access), &hOpened);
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

uint32_t Win32Registry::DeleteValue(RegKey hKey, const char* pszName)
{
    return static_cast<uint32_t>(RegDeleteValueA(ToHkey(hKey), pszName));
}

void Win32Registry::CloseKey(RegKey hKey)
{
    if (hKey != NO_KEY)
        RegCloseKey(ToHkey(hKey));
}

namespace {

bool IsAnsiLeadByte(unsigned char b)
{
    return IsDBCSLeadByte(b) != FALSE;
}

}  // namespace

LeadByteTest Win32Registry::LeadBytes() const
{
    return IsAnsiLeadByte;
}
