// The floor of a set or an apply that changes all five values: for each
// adapter open, five RegSetValueExA, close; then the record of each, as set
// makes it. Built once more without the record, to show what it costs.
#include "bench/bench_record.h"
#include "bench/bench_registry.h"

// Started as vtnetctl is, with its arguments in UTF-16.
int wmain(int argc, wchar_t** argv)
{
    const LONG lResult = RecordedWrites(argc, argv, L"vtnetctl set",
                                        [](char cAdapter) { return WriteFiveValues(cAdapter, BENCH_VALUES); });
    return lResult == ERROR_SUCCESS ? 0 : 1;
}
