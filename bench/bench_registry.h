#ifndef VTNETCFG_BENCH_BENCH_REGISTRY_H
#define VTNETCFG_BENCH_BENCH_REGISTRY_H

#include <windows.h>

#include "bench/bench_values.h"

// The registry work of the floors, in plain advapi32 calls on one adapter's
// Parameters key: one open, the five calls, one close. Each returns the
// first failure, or ERROR_SUCCESS. A read hands back what it read in *pRead.
LONG WriteFiveValues(char cAdapter, const BenchValues& values);
LONG ReadFiveValues(char cAdapter, IpParameterSet* pRead);
// The five read as apply reads them, as the registry holds them, then written.
LONG ReadThenWriteFiveValues(char cAdapter, const BenchValues& values);

// The adapters a console floor works on: each character of its one argument,
// as in "minimal_read 123456789", or BENCH_ADAPTER alone without one.
const wchar_t* FloorAdapters(int argc, wchar_t** argv);
// Does the work on each of them in turn and returns the first failure, or
// ERROR_SUCCESS.
LONG OnEachAdapter(int argc, wchar_t** argv, LONG (*pWork)(char cAdapter));

#endif
