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

// Room for the names of the values the programs read and write.
constexpr int VALUE_NAME_CHARS = 64;

// The name in UTF-16, as the W calls take it; 0 or the failure's code.
uint32_t WideName(const char* pszName, wchar_t (&awchName)[VALUE_NAME_CHARS])
{
    return MultiByteToWideChar(CP_ACP, 0, pszName, -1, awchName, VALUE_NAME_CHARS) != 0 ? ERROR_SUCCESS
                                                                                        : GetLastError();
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

uint32_t Win32Registry::ReadAnsiValue(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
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

uint32_t Win32Registry::ReadValueAsHeld(RegKey hKey, const char* pszName, uint32_t* plType, void* pData,
                                      uint32_t* plSize)
{
    wchar_t awchName[VALUE_NAME_CHARS];
    uint32_t lReturnCode = WideName(pszName, awchName);
    DWORD dwType = 0;
    DWORD dwSize = *plSize;
    if (lReturnCode == ERROR_SUCCESS)
        lReturnCode = static_cast<uint32_t>(
            RegQueryValueExW(ToHkey(hKey), awchName, nullptr, &dwType, static_cast<BYTE*>(pData), &dwSize));
    *plType = dwType;
    *plSize = dwSize;
    return lReturnCode;
}

uint32_t Win32Registry::WriteValueAsHeld(RegKey hKey, const char* pszName, uint32_t lType, const void* pData,
                                       uint32_t lSize)
{
    wchar_t awchName[VALUE_NAME_CHARS];
    const uint32_t lReturnCode = WideName(pszName, awchName);
    if (lReturnCode != ERROR_SUCCESS)
        return lReturnCode;
    return static_cast<uint32_t>(
        RegSetValueExW(ToHkey(hKey), awchName, 0, lType, static_cast<const BYTE*>(pData), lSize));
}

bool Win32Registry::AnsiTextAsHeld(const char* pch, uint32_t lSize, void* pHeld, uint32_t* plSize)
{
    // As RegSetValueExA converts a string: every byte given, in the ANSI code page.
    // (Nothing to convert fails too, with nothing held: the empty string.)
    const int nChars = MultiByteToWideChar(CP_ACP, 0, pch, static_cast<int>(lSize), static_cast<wchar_t*>(pHeld),
                                           static_cast<int>(*plSize / sizeof(wchar_t)));
    *plSize = static_cast<uint32_t>(nChars) * sizeof(wchar_t);
    return nChars != 0 || lSize == 0;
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

// A lead byte is a character with the byte after it only where the code
// page's conversion takes the two as one.
std::size_t AnsiCharacterBytes(const char* psz)
{
    if (!IsDBCSLeadByte(static_cast<BYTE>(psz[0])))
        return 1;
    wchar_t wch = L'\0';
    return psz[1] != '\0' && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, psz, 2, &wch, 1) == 1 ? 2 : 0;
}

}  // namespace

LeadByteTest Win32Registry::LeadBytes() const
{
    return IsAnsiLeadByte;
}

CharacterTest Win32Registry::Characters() const
{
    return AnsiCharacterBytes;
}
