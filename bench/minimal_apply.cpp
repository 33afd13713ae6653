// The floor of an apply that changes all five values, with the reads apply
// needs to write only what differs and to put it back on a failed write: for
// each adapter open, five RegQueryValueExW, five RegSetValueExA, close; then
// the record of each, as apply makes it.
#include "bench/bench_record.h"
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain(int argc, wchar_t** argv)
{
    const LONG lResult = RecordedWrites(argc, argv, L"vtnetctl apply", [](char cAdapter) {
        return ReadThenWriteFiveValues(cAdapter, BENCH_VALUES);
    });
    return lResult == ERROR_SUCCESS ? 0 : 1;
}
