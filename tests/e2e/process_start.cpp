#include "tests/e2e/process_start.h"

#include <cstdio>
#include <stdexcept>

// Wine answers ERROR_INTERNAL_ERROR when the new process died in Wine's own
// start-up, before the process was set up and so before any code of the exe
// ran; under load that happens now and then. Only that failure is retried,
// and each retry is logged.
void StartProcess(const std::string& strExe, const std::string& strCommandLine, STARTUPINFOA& si,
                  bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi)
{
    constexpr int START_ATTEMPTS = 3;
    for (int nAttempt = 1;; ++nAttempt) {
        std::string strMutable = strCommandLine;
        if (CreateProcessA(strExe.c_str(), strMutable.data(), nullptr, nullptr, bInheritHandles,
                           dwCreationFlags, nullptr, nullptr, &si, &pi))
            return;
        const DWORD dwError = GetLastError();
        if (dwError != ERROR_INTERNAL_ERROR || nAttempt == START_ATTEMPTS)
            throw std::runtime_error("cannot start " + strExe + ": " + std::to_string(dwError));
        std::fprintf(stderr, "note: Wine failed to start %s (%lu), starting it again\n",
                     strExe.c_str(), static_cast<unsigned long>(dwError));
    }
}
