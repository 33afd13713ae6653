// The floor of an apply that changes all five values, with the reads apply
// needs to write only what differs and to put it back on a failed write: for
// each adapter open, five RegQueryValueExW, five RegSetValueExA, close.
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain(int argc, wchar_t** argv)
{
    const LONG lResult =
        OnEachAdapter(argc, argv, [](char cAdapter) { return ReadThenWriteFiveValues(cAdapter, BENCH_VALUES); });
    return lResult == ERROR_SUCCESS ? 0 : 1;
}
