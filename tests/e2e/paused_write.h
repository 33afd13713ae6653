// A console program stopped, from outside, just before one of its registry
// writes: the moment another administrator's change would race with it.
#ifndef VTNETCFG_TESTS_E2E_PAUSED_WRITE_H
#define VTNETCFG_TESTS_E2E_PAUSED_WRITE_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/console_run.h"

// What is done at one of the calls by which the program changes a value,
// counted together from 1 in the order it makes them: RegSetValueExA, as it
// writes, and RegSetValueExW and RegDeleteValueA, as a restore puts a value
// back as the registry held it or deletes it again.
struct ChangeStop {
    int nChange;
    // Runs with the process stopped before the call; it may end the process.
    std::function<void(HANDLE hProcess)> pause;
    // Unless ERROR_SUCCESS, the call is not made: it returns this code at
    // once, as a full disk or a refusal would have it answer, and the program
    // goes on from there.
    DWORD dwFailWith = ERROR_SUCCESS;
    // From this stop on, a thread that starts in the process, as the system
    // starts one to deliver an interrupt, runs to its end (or the process's)
    // while the program's main thread is held.
    bool bHoldForNewThreads = false;
};

// Runs the program as RunConsole does, under the debugging interface, doing
// at each stop's change what it says.
ConsoleRun RunConsoleStoppingChanges(const std::string& strExe, const std::string& strCommandLine,
                                     const std::vector<ChangeStop>& stops);

// The same with one stop: at the nWrite-th change, pause() runs with its
// process before the call goes on.
ConsoleRun RunConsolePausedAtWrite(const std::string& strExe, const std::string& strCommandLine,
                                   int nWrite, const std::function<void(HANDLE hProcess)>& pause);

// The same, but the nWrite-th change is not made: it returns dwCode at once.
ConsoleRun RunConsoleFailingWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                  DWORD dwCode);

// The same, but make() runs first, to make the change the call would have
// made: a server that wrote the value and then failed to answer.
ConsoleRun RunConsoleFailingMadeWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                      DWORD dwCode, const std::function<void(HANDLE hProcess)>& make);

#endif
