// The floor of show and of a set with nothing to change: open, five
// RegQueryValueExA, close.
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain()
{
    IpParameterSet read;
    return ReadFiveValues(BENCH_ADAPTER, &read) == ERROR_SUCCESS ? 0 : 1;
}
