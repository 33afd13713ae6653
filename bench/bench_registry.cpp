#include "bench/bench_registry.h"

#include "registry/driver_layout.h"

namespace {

LONG OpenParameters(char cAdapter, REGSAM access, HKEY* phKey)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, cAdapter);
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, acRegPath, 0, access, phKey);
}

LONG FirstFailure(LONG lSoFar, LONG lNext)
{
    return lSoFar != ERROR_SUCCESS ? lSoFar : lNext;
}

}  // namespace

LONG WriteFiveValues(char cAdapter, const BenchValues& values)
{
    HKEY hKey = nullptr;
    LONG lResult = OpenParameters(cAdapter, KEY_SET_VALUE, &hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const DWORD lValue = values.alNumbers[i];
        lResult = FirstFailure(lResult, RegSetValueExA(hKey, ParameterValueName(i), 0, REG_DWORD,
                                                       reinterpret_cast<const BYTE*>(&lValue), sizeof lValue));
    }
    lResult = FirstFailure(lResult, RegSetValueExA(hKey, ParameterValueName(NODE_NAME_INDEX), 0, REG_SZ,
                                                   reinterpret_cast<const BYTE*>(values.pszNodeName),
                                                   lstrlenA(values.pszNodeName) + 1));
    RegCloseKey(hKey);
    return lResult;
}

LONG ReadFiveValues(char cAdapter, IpParameterSet* pRead)
{
    HKEY hKey = nullptr;
    LONG lResult = OpenParameters(cAdapter, KEY_QUERY_VALUE, &hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const Parameter& parameter = PARAMETERS[i];
        uint32_t& lValue = pRead->*parameter.plMember;
        DWORD cbValue = sizeof lValue;
        lResult = FirstFailure(lResult, RegQueryValueExA(hKey, parameter.pszValueName, nullptr, nullptr,
                                                        reinterpret_cast<BYTE*>(&lValue), &cbValue));
    }
    DWORD cbNodeName = sizeof pRead->acAdapterNodeName;
    lResult = FirstFailure(lResult, RegQueryValueExA(hKey, ParameterValueName(NODE_NAME_INDEX), nullptr, nullptr,
                                                    reinterpret_cast<BYTE*>(pRead->acAdapterNodeName), &cbNodeName));
    RegCloseKey(hKey);
    return lResult;
}

LONG OnEachAdapter(int argc, wchar_t** argv, LONG (*pWork)(char cAdapter))
{
    if (argc < 2)
        return pWork(BENCH_ADAPTER);
    LONG lResult = ERROR_SUCCESS;
    for (const wchar_t* pwcAdapter = argv[1]; *pwcAdapter != L'\0'; ++pwcAdapter)
        lResult = FirstFailure(lResult, pWork(static_cast<char>(*pwcAdapter)));
    return lResult;
}
