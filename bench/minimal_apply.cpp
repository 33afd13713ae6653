// The floor of an apply: one open, the five writes a save makes, one close,
// and nothing else.
#include <windows.h>

#include "bench/bench_values.h"
#include "registry/driver_layout.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, BENCH_APPLY_ADAPTER);
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, acRegPath, 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
        return 1;
    LONG lFailed = ERROR_SUCCESS;
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const DWORD lValue = BENCH_VALUES[i];
        lFailed |= RegSetValueExA(hKey, NUMERIC_PARAMETERS[i].pszValueName, 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&lValue), sizeof lValue);
    }
    lFailed |= RegSetValueExA(hKey, NODE_NAME_VALUE_NAME, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(BENCH_NODE_NAME), sizeof BENCH_NODE_NAME);
    RegCloseKey(hKey);
    return lFailed == ERROR_SUCCESS ? 0 : 1;
}
