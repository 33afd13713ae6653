#include "bench/bench_fixture.h"

#include <windows.h>

#include <cstring>

#include "bench/bench_clock.h"
#include "bench/bench_registry.h"
#include "registry/driver_layout.h"

namespace {

// All of the nine but BENCH_ADAPTER.
constexpr const char* LISTED_ADAPTERS = NINE_ADAPTERS + 1;

bool HoldsNumber(HKEY hKey, const char* pszName, DWORD lExpected)
{
    DWORD lValue = 0;
    DWORD cbValue = sizeof lValue;
    DWORD lType = 0;
    return RegQueryValueExA(hKey, pszName, nullptr, &lType, reinterpret_cast<BYTE*>(&lValue), &cbValue) ==
               ERROR_SUCCESS &&
           lType == REG_DWORD && lValue == lExpected;
}

bool HoldsText(HKEY hKey, const char* pszName, const char* pszExpected)
{
    char acValue[NODE_NAME_SIZE] = "";
    DWORD cbValue = sizeof acValue;
    DWORD lType = 0;
    return RegQueryValueExA(hKey, pszName, nullptr, &lType, reinterpret_cast<BYTE*>(acValue), &cbValue) ==
               ERROR_SUCCESS &&
           lType == REG_SZ && std::strcmp(acValue, pszExpected) == 0;
}

RegPath& AdapterPath(char cAdapter, RegPath& acRegPath)
{
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, cAdapter);
    return acRegPath;
}

void ExpectAdapterValues(char cAdapter, const BenchValues& values)
{
    RegPath acRegPath;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, AdapterPath(cAdapter, acRegPath), 0, KEY_QUERY_VALUE, &hKey) !=
        ERROR_SUCCESS)
        Fail("cannot open a benchmark's adapter");
    bool bAll = HoldsText(hKey, ParameterValueName(NODE_NAME_INDEX), values.pszNodeName);
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        bAll = bAll && HoldsNumber(hKey, ParameterValueName(i), values.alNumbers[i]);
    RegCloseKey(hKey);
    if (!bAll)
        Fail("a measured program did not leave the values it should have written");
}

}  // namespace

void PutValues(const BenchValues& values)
{
    if (WriteFiveValues(BENCH_ADAPTER, values) != ERROR_SUCCESS)
        Fail("cannot store the values a measurement starts from");
}

void ExpectValues(const BenchValues& values)
{
    ExpectAdapterValues(BENCH_ADAPTER, values);
}

void AddListedAdapters(const BenchValues& values)
{
    for (const char* pcAdapter = LISTED_ADAPTERS; *pcAdapter != '\0'; ++pcAdapter) {
        RegPath acRegPath;
        HKEY hKey = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, AdapterPath(*pcAdapter, acRegPath), 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &hKey, nullptr) != ERROR_SUCCESS)
            Fail("cannot add an adapter");
        RegCloseKey(hKey);
        if (WriteFiveValues(*pcAdapter, values) != ERROR_SUCCESS)
            Fail("cannot store an added adapter's values");
    }
}

void ExpectListedValues(const BenchValues& values)
{
    for (const char* pcAdapter = LISTED_ADAPTERS; *pcAdapter != '\0'; ++pcAdapter)
        ExpectAdapterValues(*pcAdapter, values);
}

void RemoveListedAdapters()
{
    for (const char* pcAdapter = LISTED_ADAPTERS; *pcAdapter != '\0'; ++pcAdapter) {
        RegPath acRegPath;
        // The service key: the path up to and including the adapter character.
        AdapterPath(*pcAdapter, acRegPath)[ADAPTER_CHAR_INDEX + 1] = '\0';
        if (RegDeleteTreeA(HKEY_LOCAL_MACHINE, acRegPath) != ERROR_SUCCESS)
            Fail("cannot remove an added adapter");
    }
}
