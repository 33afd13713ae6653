#ifndef VTNETCFG_BENCH_BENCH_FIXTURE_H
#define VTNETCFG_BENCH_BENCH_FIXTURE_H

#include "bench/bench_values.h"

// The registry as each measurement needs it, set up and checked outside the
// timed part. Between measurements BENCH_ADAPTER holds BENCH_VALUES and no
// adapter from 2 to 9 exists, as bench-registry.reg leaves it.

// Stores the five values under BENCH_ADAPTER.
void PutValues(const BenchValues& values);

// Fails the run unless BENCH_ADAPTER holds exactly these five values.
void ExpectValues(const BenchValues& values);

// Adapters 2 to 9, holding the values given, for the measurements of nine;
// the check that each holds exactly these values; and gone again.
void AddListedAdapters(const BenchValues& values);
void ExpectListedValues(const BenchValues& values);
void RemoveListedAdapters();

#endif
