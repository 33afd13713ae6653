// The floor of a set that changes all five values: open, five
// RegSetValueExA, close.
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain()
{
    return WriteFiveValues(BENCH_ADAPTER, BENCH_VALUES) == ERROR_SUCCESS ? 0 : 1;
}
