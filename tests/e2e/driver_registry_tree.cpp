#include "tests/e2e/driver_registry_tree.h"

#include <sddl.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr const char* SERVICES_PATH = "SYSTEM\\CurrentControlSet\\Services";
constexpr const char* DRIVER_BASE_NAME = "VTR41NET";
constexpr std::size_t DRIVER_BASE_LENGTH = 8;

// Read access plus what removing the key needs; no value may be set.
constexpr const char* READ_ONLY_SDDL = "D:(A;;KRSDWD;;;WD)";
constexpr const char* FULL_ACCESS_SDDL = "D:(A;;KA;;;WD)";
// Nothing at all; the owner may still set the key's security again.
constexpr const char* NO_ACCESS_SDDL = "D:";

// The utility forms its key paths with exactly one adapter byte after the
// base name; longer names (other tests' scratch keys) are not the driver's.
bool IsDriverServiceName(const std::string& strName)
{
    return strName.size() <= DRIVER_BASE_LENGTH + 1 &&
           _strnicmp(strName.c_str(), DRIVER_BASE_NAME, DRIVER_BASE_LENGTH) == 0;
}

void Check(LONG lResult, const char* pszWhat, const std::string& strPath)
{
    if (lResult != ERROR_SUCCESS)
        throw std::runtime_error(std::string(pszWhat) + " " + strPath + " failed with " +
                                 std::to_string(lResult));
}

std::vector<std::string> SubkeyNames(HKEY hKey)
{
    std::vector<std::string> names;
    char acName[256];
    for (DWORD i = 0;; ++i) {
        DWORD dwLength = sizeof acName;
        if (RegEnumKeyExA(hKey, i, acName, &dwLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            return names;
        names.emplace_back(acName, dwLength);
    }
}

std::vector<std::string> DriverServiceNames()
{
    HKEY hServices = nullptr;
    Check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, SERVICES_PATH, 0, KEY_READ, &hServices), "open",
          SERVICES_PATH);
    std::vector<std::string> names;
    for (const std::string& strName : SubkeyNames(hServices))
        if (IsDriverServiceName(strName))
            names.push_back(strName);
    RegCloseKey(hServices);
    return names;
}

std::string FullPath(const std::string& strPath)
{
    return std::string(SERVICES_PATH) + "\\" + strPath;
}

void ApplySecurity(const std::string& strPath, const char* pszSddl)
{
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(pszSddl, SDDL_REVISION_1,
                                                              &pDescriptor, nullptr))
        throw std::runtime_error("bad security descriptor");
    HKEY hKey = nullptr;
    LONG lResult = RegOpenKeyExA(HKEY_LOCAL_MACHINE, FullPath(strPath).c_str(), 0, WRITE_DAC, &hKey);
    if (lResult == ERROR_SUCCESS) {
        lResult = RegSetKeySecurity(hKey, DACL_SECURITY_INFORMATION, pDescriptor);
        RegCloseKey(hKey);
    }
    LocalFree(pDescriptor);
    Check(lResult, "set security of", strPath);
}

void ReadKey(const std::string& strPath, RegistryTree& tree)
{
    HKEY hKey = nullptr;
    Check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, FullPath(strPath).c_str(), 0, KEY_READ, &hKey), "open",
          strPath);
    auto& values = tree[strPath];
    char acName[16384];
    BYTE abData[65536];
    for (DWORD i = 0;; ++i) {
        DWORD dwNameLength = sizeof acName;
        DWORD dwType = 0;
        DWORD dwSize = sizeof abData;
        if (RegEnumValueA(hKey, i, acName, &dwNameLength, nullptr, &dwType, abData, &dwSize) !=
            ERROR_SUCCESS)
            break;
        values[std::string(acName, dwNameLength)] =
            StoredValue{dwType, std::string(reinterpret_cast<char*>(abData), dwSize)};
    }
    const std::vector<std::string> subkeys = SubkeyNames(hKey);
    RegCloseKey(hKey);
    for (const std::string& strName : subkeys)
        ReadKey(strPath + "\\" + strName, tree);
}

}  // namespace

FixtureValue Dword(const char* pszName, DWORD dwValue)
{
    return Raw(pszName, REG_DWORD, std::string(reinterpret_cast<const char*>(&dwValue), 4));
}

FixtureValue Text(const char* pszName, const std::string& strText)
{
    return Raw(pszName, REG_SZ, strText + '\0');
}

FixtureValue Raw(const char* pszName, DWORD dwType, const std::string& strBytes)
{
    return FixtureValue{pszName, StoredValue{dwType, strBytes}};
}

std::string BindList(const std::string& strAdapters)
{
    std::string strBytes;
    for (char cAdapter : strAdapters)
        strBytes += std::string("\\Device\\VTR41NET") + cAdapter + '\0';
    return strBytes + '\0';
}

void RemoveDriverTree()
{
    for (const std::string& strService : DriverServiceNames()) {
        // A key a test refused access to must take full access again first.
        AllowFullAccess(strService);
        DeleteKey(strService);
    }
}

void BuildDriverTree(const std::vector<FixtureKey>& fixture)
{
    RemoveDriverTree();
    for (const FixtureKey& key : fixture) {
        HKEY hKey = nullptr;
        Check(RegCreateKeyExA(HKEY_LOCAL_MACHINE, FullPath(key.strPath).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
              "create", key.strPath);
        for (const FixtureValue& v : key.values)
            Check(RegSetValueExA(hKey, v.strName.c_str(), 0, v.value.dwType,
                                 reinterpret_cast<const BYTE*>(v.value.strBytes.data()),
                                 static_cast<DWORD>(v.value.strBytes.size())),
                  "set a value in", key.strPath);
        RegCloseKey(hKey);
        if (key.bRefuseFullAccess)
            RefuseFullAccess(key.strPath);
    }
}

RegistryTree ReadDriverTree()
{
    RegistryTree tree;
    for (const std::string& strService : DriverServiceNames())
        ReadKey(strService, tree);
    return tree;
}

void RefuseFullAccess(const std::string& strPath)
{
    ApplySecurity(strPath, READ_ONLY_SDDL);
}

void RefuseAllAccess(const std::string& strPath)
{
    ApplySecurity(strPath, NO_ACCESS_SDDL);
}

void AllowFullAccess(const std::string& strPath)
{
    // Top down: a key refused entirely shows its subkeys only afterwards.
    ApplySecurity(strPath, FULL_ACCESS_SDDL);
    HKEY hKey = nullptr;
    Check(RegOpenKeyExA(HKEY_LOCAL_MACHINE, FullPath(strPath).c_str(), 0, KEY_READ, &hKey), "open",
          strPath);
    const std::vector<std::string> subkeys = SubkeyNames(hKey);
    RegCloseKey(hKey);
    for (const std::string& strName : subkeys)
        AllowFullAccess(strPath + "\\" + strName);
}

void DeleteKey(const std::string& strPath)
{
    Check(RegDeleteTreeA(HKEY_LOCAL_MACHINE, FullPath(strPath).c_str()), "delete", strPath);
}

std::string Describe(const RegistryTree& tree)
{
    std::string strText;
    for (const auto& [strPath, values] : tree) {
        strText += "[" + strPath + "]\n";
        for (const auto& [strName, value] : values) {
            strText += "  \"" + strName + "\" type " + std::to_string(value.dwType) + ":";
            for (unsigned char ch : value.strBytes) {
                char acHex[4];
                std::snprintf(acHex, sizeof acHex, " %02x", ch);
                strText += acHex;
            }
            strText += "\n";
        }
    }
    return strText;
}
