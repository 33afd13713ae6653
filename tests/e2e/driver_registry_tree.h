// The driver's part of the registry as the scenarios see it: every key of
// HKLM\SYSTEM\CurrentControlSet\Services\VTR41NET* that the utility can name
// (the base service and the services of one adapter character), with all
// their subkeys, values, types and bytes.
#ifndef VTNETCFG_TESTS_E2E_DRIVER_REGISTRY_TREE_H
#define VTNETCFG_TESTS_E2E_DRIVER_REGISTRY_TREE_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

struct StoredValue {
    DWORD dwType = REG_NONE;
    std::string strBytes;

    bool operator==(const StoredValue&) const = default;
};

// Key path below Services -> value name -> value. A key without values is
// present with an empty map.
using RegistryTree = std::map<std::string, std::map<std::string, StoredValue>>;

struct FixtureValue {
    std::string strName;
    StoredValue value;
};

struct FixtureKey {
    std::string strPath;  // below Services, e.g. "VTR41NET2\\Parameters"
    std::vector<FixtureValue> values;
    bool bRefuseFullAccess = false;
};

FixtureValue Dword(const char* pszName, DWORD dwValue);
// The text and its terminator, as a REG_SZ.
FixtureValue Text(const char* pszName, const std::string& strText);
FixtureValue Raw(const char* pszName, DWORD dwType, const std::string& strBytes);
// The bytes of a REG_MULTI_SZ "Bind": one "\Device\VTR41NETn" entry per
// adapter, in the order given.
std::string BindList(const std::string& strAdapters);

// Removes every driver key, then creates the fixture's keys and values.
void BuildDriverTree(const std::vector<FixtureKey>& fixture);
void RemoveDriverTree();
RegistryTree ReadDriverTree();
// Leaves the key readable but refuses KEY_ALL_ACCESS to everybody.
void RefuseFullAccess(const std::string& strPath);
// Refuses every access to the key, to everybody.
void RefuseAllAccess(const std::string& strPath);
// Gives everybody full access to the key and every key below it again.
void AllowFullAccess(const std::string& strPath);
// Deletes the key with its subkeys and values, whoever holds it open.
void DeleteKey(const std::string& strPath);

std::string Describe(const RegistryTree& tree);

#endif
