#ifndef VTNETCFG_BENCH_BENCH_VALUES_H
#define VTNETCFG_BENCH_BENCH_VALUES_H

#include <cstdint>

#include "params/parameter_table.h"

// One adapter's five values, as the benchmarks write them.
struct BenchValues {
    uint32_t alNumbers[NUMERIC_PARAMETER_COUNT];
    const char* pszNodeName;
};

// The adapter every measurement reads and writes. bench-registry.reg stores
// BENCH_VALUES there; a write that must change all five starts from
// OTHER_VALUES, which pass the same checks.
constexpr char BENCH_ADAPTER = '1';
constexpr BenchValues BENCH_VALUES = {{1500, 64, 2048, 0}, "BENCH-NODE-00001"};
constexpr BenchValues OTHER_VALUES = {{1400, 48, 4096, 24}, "BENCH-NODE-00002"};

// The measurements of nine work on adapters 1 to 9: BENCH_ADAPTER and the
// eight that exist only around them.
constexpr char NINE_ADAPTERS[] = "123456789";
static_assert(NINE_ADAPTERS[0] == BENCH_ADAPTER, "the one always there comes first");

#endif
