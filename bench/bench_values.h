#ifndef VTNETCFG_BENCH_BENCH_VALUES_H
#define VTNETCFG_BENCH_BENCH_VALUES_H

#include <cstdint>

#include "params/ip_parameter_set.h"

// What every apply of the benchmark writes to adapter 1: the values that
// bench-registry.reg stores, so that repeated runs leave the fixture as it was.
constexpr char BENCH_APPLY_ADAPTER = '1';
constexpr uint32_t BENCH_VALUES[NUMERIC_PARAMETER_COUNT] = {1500, 64, 2048, 0};
constexpr char BENCH_NODE_NAME[] = "BENCH-NODE-00001";

#endif
