// The floor of a set or an apply that changes all five values: for each
// adapter open, five RegSetValueExA, close.
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain(int argc, wchar_t** argv)
{
    const LONG lResult =
        OnEachAdapter(argc, argv, [](char cAdapter) { return WriteFiveValues(cAdapter, BENCH_VALUES); });
    return lResult == ERROR_SUCCESS ? 0 : 1;
}
