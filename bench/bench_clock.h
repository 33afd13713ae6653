#ifndef VTNETCFG_BENCH_BENCH_CLOCK_H
#define VTNETCFG_BENCH_BENCH_CLOCK_H

#include <windows.h>

// The driver's clock and its way out: whatever does not happen within
// WAIT_LIMIT_MS, or goes wrong, ends the whole run, since a sample taken
// around a failure would measure something else.
constexpr DWORD WAIT_LIMIT_MS = 10000;

[[noreturn]] void Fail(const char* pszWhat);

// The performance counter, in milliseconds.
double NowMs();

// Polls every millisecond until condition() holds.
template <class Condition>
void WaitUntil(Condition condition, const char* pszWhat)
{
    const double dLimit = NowMs() + WAIT_LIMIT_MS;
    while (!condition()) {
        if (NowMs() > dLimit)
            Fail(pszWhat);
        Sleep(1);
    }
}

#endif
