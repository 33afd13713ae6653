// One run of a console program, its output captured whole.
#ifndef VTNETCFG_TESTS_E2E_CONSOLE_RUN_H
#define VTNETCFG_TESTS_E2E_CONSOLE_RUN_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ConsoleRun {
    DWORD dwExitCode = 0;
    std::string strOut;
    std::string strErr;
};

// Starts strExe with exactly strCommandLine, standard input empty, and waits
// for its end; throws when it does not end.
ConsoleRun RunConsole(const std::string& strExe, const std::string& strCommandLine);

// The same, started with dwCreationFlags; awaitEnd returns once the program
// has ended, or throws.
ConsoleRun RunConsoleWith(const std::string& strExe, const std::string& strCommandLine,
                          DWORD dwCreationFlags,
                          const std::function<void(const PROCESS_INFORMATION&)>& awaitEnd);

// The same with standard input on a console, as at a prompt where nothing is
// piped in. This process leaves its own console for a new one to give.
ConsoleRun RunConsoleOnConsoleInput(const std::string& strExe, const std::string& strCommandLine);

// The same with a command line in UTF-16, which names the program first.
ConsoleRun RunConsoleWide(const std::string& strExe, const std::wstring& wstrCommandLine);

// A run in a console window, both output streams on its screen.
struct WindowRun {
    DWORD dwExitCode = 0;
    // The text the window shows: each row without its trailing blanks, and
    // rows wide enough that no line of the tool's wraps.
    std::vector<std::wstring> rows;
};

// Starts strExe with the command line, in UTF-16, on a screen of its own in
// this process's console, and reads the screen.
WindowRun RunInConsoleWindow(const std::string& strExe, const std::wstring& wstrCommandLine);

// The lines of a program's output, each without its CR LF.
std::vector<std::string> OutputLines(const std::string& strText);

#endif
