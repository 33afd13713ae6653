#ifndef VTNETCFG_REGISTRY_DRIVER_LAYOUT_H
#define VTNETCFG_REGISTRY_DRIVER_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "registry/registry_access.h"

// Where the driver keeps its binding list and each adapter's parameters,
// all under HKEY_LOCAL_MACHINE.
constexpr char LINKAGE_KEY_PATH[] = "SYSTEM\\CurrentControlSet\\Services\\VTR41NET\\Linkage";
constexpr char PARAMETERS_PATH_TEMPLATE[] =
    "SYSTEM\\CurrentControlSet\\Services\\VTR41NETx\\Parameters";

constexpr std::size_t REG_PATH_SIZE = sizeof PARAMETERS_PATH_TEMPLATE;
// The 'x' of the template: the adapter character completes the service name.
constexpr std::size_t ADAPTER_CHAR_INDEX = 42;

using RegPath = char[REG_PATH_SIZE];

constexpr const char* BIND_VALUE_NAME = "Bind";
// The first binding entry names its adapter in this byte.
constexpr std::size_t BIND_ADAPTER_CHAR_INDEX = 16;
// The driver binds at most nine adapters, one entry each ("\Device\VTR41NETx"
// and its NUL) and a NUL that ends the list: the longest list it writes.
constexpr char BIND_ENTRY_TEMPLATE[] = "\\Device\\VTR41NETx";
constexpr std::size_t DRIVER_ADAPTER_COUNT = 9;
constexpr std::size_t BIND_DATA_SIZE = DRIVER_ADAPTER_COUNT * sizeof BIND_ENTRY_TEMPLATE + 1;

static_assert(REG_PATH_SIZE == 55, "54 characters and the terminator");
static_assert(PARAMETERS_PATH_TEMPLATE[ADAPTER_CHAR_INDEX] == 'x', "placeholder position");
static_assert(BIND_ENTRY_TEMPLATE[BIND_ADAPTER_CHAR_INDEX] == 'x', "placeholder position");
static_assert(BIND_DATA_SIZE == 163, "nine entries of 18 bytes and the list's NUL");

// A fresh copy of the template, so no earlier adapter character remains.
void CopyPathTemplate(RegPath& acRegPath);

// Stores the adapter character, unaltered, at ADAPTER_CHAR_INDEX.
void PutAdapterChar(RegPath& acRegPath, char cAdapter);

// Whether a character may complete a key path without changing which key it
// names: NUL would end the path at the driver's own service key, a backslash
// would step into a subkey, and a lead byte would join the backslash after
// it into one character, naming another key.
bool IsPathSafeAdapterChar(char cAdapter, LeadByteTest isLeadByte);

// The adapter character that "Bind" data of lBytes bytes name, into *pcAdapter.
// Data too short to hold it, or a character that is not path-safe, give
// RESULT_INVALID_DATA.
uint32_t AdapterFromBindData(const char* pData, uint32_t lBytes, LeadByteTest isLeadByte, char* pcAdapter);

#endif
