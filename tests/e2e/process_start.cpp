#include "tests/e2e/process_start.h"

#include <cstdio>
#include <stdexcept>

// Wine answers ERROR_INTERNAL_ERROR when the new process died in Wine's own
// start-up, before the process was set up and so before any code of the exe
// ran; under load that happens now and then. Only that failure is retried,
// and each retry is logged.
namespace {

void StartRetrying(const std::string& strExe, const std::function<BOOL()>& create)
{
    constexpr int START_ATTEMPTS = 3;
    for (int nAttempt = 1;; ++nAttempt) {
        if (create())
            return;
        const DWORD dwError = GetLastError();
        if (dwError != ERROR_INTERNAL_ERROR || nAttempt == START_ATTEMPTS)
            throw std::runtime_error("cannot start " + strExe + ": " + std::to_string(dwError));
        std::fprintf(stderr, "note: Wine failed to start %s (%lu), starting it again\n",
                     strExe.c_str(), static_cast<unsigned long>(dwError));
    }
}

}  // namespace

void StartProcess(const std::string& strExe, const std::string& strCommandLine, STARTUPINFOA& si,
                  bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi)
{
    StartRetrying(strExe, [&] {
        std::string strMutable = strCommandLine;
        return CreateProcessA(strExe.c_str(), strMutable.data(), nullptr, nullptr, bInheritHandles,
                              dwCreationFlags, nullptr, nullptr, &si, &pi);
    });
}

void StartProcessWide(const std::string& strExe, const std::wstring& wstrCommandLine, STARTUPINFOW& si,
                      bool bInheritHandles, DWORD dwCreationFlags, PROCESS_INFORMATION& pi)
{
    wchar_t awchExe[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, strExe.c_str(), -1, awchExe, MAX_PATH) == 0)
        throw std::runtime_error("cannot name " + strExe + " in UTF-16");
    StartRetrying(strExe, [&] {
        std::wstring wstrMutable = wstrCommandLine;
        return CreateProcessW(awchExe, wstrMutable.data(), nullptr, nullptr, bInheritHandles, dwCreationFlags,
                              nullptr, nullptr, &si, &pi);
    });
}
