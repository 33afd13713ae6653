#ifndef VTNETCFG_BENCH_CHILD_PROCESS_H
#define VTNETCFG_BENCH_CHILD_PROCESS_H

#include <windows.h>

#include <string>

// What Wine, not the program, failed to do on a busy machine: start it at
// all, or end it (a console program that has not ended within
// WAIT_LIMIT_MS). The measurement is taken again; the program's own
// failures end the run.
struct WineFailure {
    std::string strWhat;
};

// A program the driver starts, times from the moment it asked for it, and
// ends should the driver give up on it.
class Child {
public:
    // hStdHandles, when given, is all three standard handles of the program
    // (NUL for the console programs), but for standard input when hStdInput
    // is given too. dwCreationFlags go to CreateProcess. Throws WineFailure
    // when Wine fails the start.
    explicit Child(std::string strCommandLine, HANDLE hStdHandles = nullptr, DWORD dwCreationFlags = 0,
                   HANDLE hStdInput = nullptr);
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();

    // When the start that succeeded was asked for.
    double StartMs() const { return m_dStartMs; }
    HANDLE Process() const { return m_pi.hProcess; }

    // Waits until the program has ended; its exit code. Throws WineFailure
    // when it does not end.
    DWORD Wait() const;

    // Waits until the program's dialog shows text in the node name field, the
    // last one a load sets; the dialog.
    HWND WaitLoaded() const;

    // The program's peak working set so far. Wine answers it from the Unix
    // process's VmHWM while that process lives.
    double PeakWorkingSetKiB() const;

private:
    HWND FindDialog() const;

    std::string m_strCommandLine;  // to name the program when it fails
    PROCESS_INFORMATION m_pi = {};
    double m_dStartMs = 0;
};

#endif
