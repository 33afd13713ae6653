// Starting a program of the test under Wine, which now and then fails in its
// own start-up.
#ifndef VTNETCFG_TESTS_E2E_PROCESS_START_H
#define VTNETCFG_TESTS_E2E_PROCESS_START_H

#include <windows.h>

#include <string>

// Starts strExe with exactly strCommandLine, as CreateProcessA with si,
// bInheritHandles and dwCreationFlags would; throws when it cannot.
void StartProcess(const std::string& strExe, const std::string& strCommandLine, STARTUPINFOA& si,
                  bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi);

#endif
