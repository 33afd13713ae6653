// The installed package, as tests/package/package-test.sh leaves it: the
// installed vtnetcfg.exe on the demo registry, and the refusal that Windows
// Installer shows when an older package comes after a newer one. Not part of
// the ctest run; the package test names what to look at in the environment:
// VTNETCFG_INSTALLED_EXE, the installed vtnetcfg.exe, and
// VTNETCFG_OLDER_PACKAGE, a package older than the installed one.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "resources/resource.h"
#include "tests/e2e/product_session.h"

namespace {

constexpr DWORD MSIEXEC_TIMEOUT_MS = 60000;
constexpr DWORD POLL_MS = 50;
constexpr DWORD ERROR_INSTALL_FAILURE_CODE = 1603;

std::string FromEnvironment(const char* pszName)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue != nullptr ? WindowsPath(pszValue) : std::string();
}

// demo/demo-registry.reg names adapter 1 first in the binding list.
TEST(InstalledPackage, DialogShowsTheDemoRegistrysFirstAdapter)
{
    const std::string strExe = FromEnvironment("VTNETCFG_INSTALLED_EXE");
    ASSERT_FALSE(strExe.empty()) << "VTNETCFG_INSTALLED_EXE names no installed vtnetcfg.exe";
    ProductSession session(strExe, "\"" + strExe + "\"");
    session.AwaitSettled();
    ASSERT_EQ(session.Report(), nullptr) << ProductSession::ReportText(session.Report());
    const std::array<std::pair<int, const char*>, 6> expected = {{
        {IDC_ADAPTER_NUMBER, "1"},
        {IDC_MTU_SIZE, "9000"},
        {IDC_BUFFER_COUNT, "64"},
        {IDC_BUFFER_SIZE, "4096"},
        {IDC_HEADER_SPLIT_SIZE, "128"},
        {IDC_ADAPTER_NODE_NAME, "VTR4150-ADAPT-01"},
    }};
    for (const auto& [nId, pszText] : expected)
        EXPECT_EQ(session.FieldText(nId), pszText) << "field " << nId;
    session.Click(IDC_CANCEL);
    session.AwaitExit();
}

// The message box among the process's dialogs, once one is up: the dialog
// with a text that has no identifier of its own.
HWND MessageBoxOf(DWORD dwProcessId)
{
    for (HWND hWnd : WindowsOf(dwProcessId, nullptr, nullptr))
        if (GetDlgItem(hWnd, IDC_STATIC_TEXT) != nullptr)
            return hWnd;
    return nullptr;
}

// With its user interface, as an administrator would start it by hand.
TEST(InstalledPackage, OlderPackageIsRefusedWithItsMessage)
{
    const std::string strPackage = FromEnvironment("VTNETCFG_OLDER_PACKAGE");
    ASSERT_FALSE(strPackage.empty()) << "VTNETCFG_OLDER_PACKAGE names no package";
    std::string strCommandLine = "msiexec.exe /i \"" + strPackage + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, strCommandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &si, &pi))
        << "cannot start msiexec: " << GetLastError();

    HWND hBox = nullptr;
    const ULONGLONG ullEnd = GetTickCount64() + MSIEXEC_TIMEOUT_MS;
    while (hBox == nullptr && GetTickCount64() < ullEnd &&
           WaitForSingleObject(pi.hProcess, POLL_MS) == WAIT_TIMEOUT)
        hBox = MessageBoxOf(pi.dwProcessId);
    ASSERT_NE(hBox, nullptr) << "msiexec showed no message";
    EXPECT_EQ(ProductSession::ReportText(hBox),
              "A newer version of Vantrel IP Configuration Utility is already installed. "
              "Remove it first to install this one.");
    PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);

    ASSERT_EQ(WaitForSingleObject(pi.hProcess, MSIEXEC_TIMEOUT_MS), WAIT_OBJECT_0)
        << "msiexec did not end";
    DWORD dwExitCode = 0;
    GetExitCodeProcess(pi.hProcess, &dwExitCode);
    EXPECT_EQ(dwExitCode, ERROR_INSTALL_FAILURE_CODE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
