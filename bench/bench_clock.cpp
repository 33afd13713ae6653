#include "bench/bench_clock.h"

#include <cstdio>
#include <cstdlib>

void Fail(const char* pszWhat)
{
    std::fprintf(stderr, "bench_driver: %s\n", pszWhat);
    std::exit(2);
}

double NowMs()
{
    static const double dTicksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / dTicksPerMs;
}
