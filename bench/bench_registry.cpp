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

LONG WriteFive(HKEY hKey, const BenchValues& values)
{
    LONG lResult = ERROR_SUCCESS;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const DWORD lValue = values.alNumbers[i];
        lResult = FirstFailure(lResult, RegSetValueExA(hKey, ParameterValueName(i), 0, REG_DWORD,
                                                       reinterpret_cast<const BYTE*>(&lValue), sizeof lValue));
    }
    return FirstFailure(lResult, RegSetValueExA(hKey, ParameterValueName(NODE_NAME_INDEX), 0, REG_SZ,
                                                reinterpret_cast<const BYTE*>(values.pszNodeName),
                                                lstrlenA(values.pszNodeName) + 1));
}

LONG ReadFive(HKEY hKey, IpParameterSet* pRead)
{
    LONG lResult = ERROR_SUCCESS;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const Parameter& parameter = PARAMETERS[i];
        uint32_t& lValue = pRead->*parameter.plMember;
        DWORD cbValue = sizeof lValue;
        lResult = FirstFailure(lResult, RegQueryValueExA(hKey, parameter.pszValueName, nullptr, nullptr,
                                                        reinterpret_cast<BYTE*>(&lValue), &cbValue));
    }
    DWORD cbNodeName = sizeof pRead->acAdapterNodeName;
    return FirstFailure(lResult, RegQueryValueExA(hKey, ParameterValueName(NODE_NAME_INDEX), nullptr, nullptr,
                                                 reinterpret_cast<BYTE*>(pRead->acAdapterNodeName), &cbNodeName));
}

// The five as the registry holds them, a string in UTF-16, each under its
// name in UTF-16 as vtnetctl converts it: what apply reads to write only
// what differs and to put back what it wrote.
LONG ReadFiveHeld(HKEY hKey)
{
    LONG lResult = ERROR_SUCCESS;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        wchar_t awchValueName[NODE_NAME_SIZE];
        MultiByteToWideChar(CP_ACP, 0, ParameterValueName(i), -1, awchValueName, NODE_NAME_SIZE);
        wchar_t awchData[NODE_NAME_SIZE];
        DWORD cbData = sizeof awchData;
        lResult = FirstFailure(lResult, RegQueryValueExW(hKey, awchValueName, nullptr, nullptr,
                                                        reinterpret_cast<BYTE*>(awchData), &cbData));
    }
    return lResult;
}

// Opens the adapter's key with the access, does the work on it and closes it.
template <typename Work>
LONG OnParameters(char cAdapter, REGSAM access, Work work)
{
    HKEY hKey = nullptr;
    LONG lResult = OpenParameters(cAdapter, access, &hKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    lResult = work(hKey);
    RegCloseKey(hKey);
    return lResult;
}

}  // namespace

LONG WriteFiveValues(char cAdapter, const BenchValues& values)
{
    return OnParameters(cAdapter, KEY_SET_VALUE, [&](HKEY hKey) { return WriteFive(hKey, values); });
}

LONG ReadFiveValues(char cAdapter, IpParameterSet* pRead)
{
    return OnParameters(cAdapter, KEY_QUERY_VALUE, [&](HKEY hKey) { return ReadFive(hKey, pRead); });
}

LONG ReadThenWriteFiveValues(char cAdapter, const BenchValues& values)
{
    return OnParameters(cAdapter, KEY_QUERY_VALUE | KEY_SET_VALUE, [&](HKEY hKey) {
        return FirstFailure(ReadFiveHeld(hKey), WriteFive(hKey, values));
    });
}

const wchar_t* FloorAdapters(int argc, wchar_t** argv)
{
    static constexpr wchar_t BENCH_ADAPTER_TEXT[] = {BENCH_ADAPTER, L'\0'};
    return argc < 2 ? BENCH_ADAPTER_TEXT : argv[1];
}

LONG OnEachAdapter(int argc, wchar_t** argv, LONG (*pWork)(char cAdapter))
{
    LONG lResult = ERROR_SUCCESS;
    for (const wchar_t* pwcAdapter = FloorAdapters(argc, argv); *pwcAdapter != L'\0'; ++pwcAdapter)
        lResult = FirstFailure(lResult, pWork(static_cast<char>(*pwcAdapter)));
    return lResult;
}
