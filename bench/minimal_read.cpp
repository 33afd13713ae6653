// The floor of show and of a set with nothing to change: open, five
// RegQueryValueExA, close.
#include "bench/bench_registry.h"

int main()
{
    return ReadFiveValues(BENCH_ADAPTER) == ERROR_SUCCESS ? 0 : 1;
}
