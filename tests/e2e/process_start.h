// Starting a program of the test under Wine, which now and then fails in its
// own start-up.
#ifndef VTNETCFG_TESTS_E2E_PROCESS_START_H
#define VTNETCFG_TESTS_E2E_PROCESS_START_H

#include <windows.h>

#include <functional>
#include <string>

// Starts strExe with exactly strCommandLine, as CreateProcessA with si,
// bInheritHandles and dwCreationFlags would; throws when it cannot.
void StartProcess(const std::string& strExe, const std::string& strCommandLine, STARTUPINFOA& si,
                  bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi);

// The same through CreateProcessW, so that the command line reaches the
// program as given, whatever the ANSI code page.
void StartProcessWide(const std::string& strExe, const std::wstring& wstrCommandLine, STARTUPINFOW& si,
                      bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi);

#endif
