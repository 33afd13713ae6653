// A console program stopped, from outside, just before one of its registry
// writes: the moment another administrator's change would race with it.
#ifndef VTNETCFG_TESTS_E2E_PAUSED_WRITE_H
#define VTNETCFG_TESTS_E2E_PAUSED_WRITE_H

#include <windows.h>

#include <functional>
#include <string>

#include "tests/e2e/console_run.h"

// Runs the program as RunConsole does, under the debugging interface: when it
// calls RegSetValueExA for the nWrite-th time (from 1), runs pause() with its
// process before the call goes on; pause may also end the process there.
ConsoleRun RunConsolePausedAtWrite(const std::string& strExe, const std::string& strCommandLine,
                                   int nWrite, const std::function<void(HANDLE hProcess)>& pause);

// The same, but the nWrite-th RegSetValueExA call is not made: it returns
// dwCode at once, as a full disk or a refusal would have it answer, and the
// program goes on from there.
ConsoleRun RunConsoleFailingWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                  DWORD dwCode);

// The same, but make() runs first, to make the change the call would have
// made: a server that wrote the value and then failed to answer.
ConsoleRun RunConsoleFailingMadeWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                      DWORD dwCode, const std::function<void(HANDLE hProcess)>& make);

#endif
