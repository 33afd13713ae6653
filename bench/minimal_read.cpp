// The floor of show, of a set with nothing to change and of a test with
// nothing to change: for each adapter open, five RegQueryValueExA, close.
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain(int argc, wchar_t** argv)
{
    const LONG lResult = OnEachAdapter(argc, argv, [](char cAdapter) {
        IpParameterSet read;
        return ReadFiveValues(cAdapter, &read);
    });
    return lResult == ERROR_SUCCESS ? 0 : 1;
}
