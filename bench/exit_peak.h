#ifndef VTNETCFG_BENCH_EXIT_PEAK_H
#define VTNETCFG_BENCH_EXIT_PEAK_H

#include <windows.h>

#include <string>

struct ExitPeak {
    double dPeakKiB;
    DWORD dwExitCode;
};

// Runs a program to its end and takes its peak working set at the moment it
// asks to end. Wine answers another process's memory counters only while
// its Unix process lives, which a finished program's no longer does; so the
// driver starts the program as its debugger and stops it with a breakpoint
// on ntdll's RtlExitUserProcess, which every way out of a program passes.
ExitPeak RunToExitPeak(const std::string& strCommandLine, HANDLE hStdHandles);

#endif
