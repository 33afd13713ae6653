#include "tests/e2e/console_run.h"

#include <memory>
#include <stdexcept>

#include "tests/e2e/process_start.h"

namespace {

// Only to catch hangs: a run of the tool takes well under a second.
constexpr DWORD RUN_TIMEOUT_MS = 30000;

// A temporary file the program writes one stream into. Files, not pipes: the
// program may fill both streams before this process reads either, and Wine's
// services started along the way must not hold a pipe open.
class CaptureFile {
public:
    CaptureFile()
    {
        char acDir[MAX_PATH];
        char acPath[MAX_PATH];
        if (GetTempPathA(sizeof acDir, acDir) == 0 || GetTempFileNameA(acDir, "ctl", 0, acPath) == 0)
            throw std::runtime_error("no temporary file for a program's output");
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        m_hFile = CreateFileA(acPath, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (m_hFile == INVALID_HANDLE_VALUE)
            throw std::runtime_error(std::string("cannot create ") + acPath);
    }
    ~CaptureFile() { CloseHandle(m_hFile); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    HANDLE Handle() const { return m_hFile; }

    std::string Contents() const
    {
        std::string strText;
        SetFilePointer(m_hFile, 0, nullptr, FILE_BEGIN);
        char acChunk[4096];
        DWORD dwRead = 0;
        while (ReadFile(m_hFile, acChunk, sizeof acChunk, &dwRead, nullptr) && dwRead != 0)
            strText.append(acChunk, dwRead);
        return strText;
    }

private:
    HANDLE m_hFile;
};

// Its handles are closed however the wait for its end goes.
struct StartedProcess {
    PROCESS_INFORMATION pi{};
    ~StartedProcess()
    {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};

// Start-up information that hands the program the two files, and no input.
template <typename StartupInfo>
StartupInfo Capturing(HANDLE hOut, HANDLE hErr)
{
    StartupInfo si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = INVALID_HANDLE_VALUE;
    si.hStdOutput = hOut;
    si.hStdError = hErr;
    return si;
}

// Runs what start starts, with both output streams into files of their own.
ConsoleRun RunCaptured(const std::function<void(HANDLE hOut, HANDLE hErr, PROCESS_INFORMATION& pi)>& start,
                       const std::function<void(const PROCESS_INFORMATION&)>& awaitEnd)
{
    const CaptureFile out;
    const CaptureFile err;
    StartedProcess process;
    start(out.Handle(), err.Handle(), process.pi);
    try {
        awaitEnd(process.pi);
    } catch (...) {
        TerminateProcess(process.pi.hProcess, 99);
        WaitForSingleObject(process.pi.hProcess, RUN_TIMEOUT_MS);
        throw;
    }
    ConsoleRun run;
    GetExitCodeProcess(process.pi.hProcess, &run.dwExitCode);
    run.strOut = out.Contents();
    run.strErr = err.Contents();
    return run;
}

void AwaitEnd(const PROCESS_INFORMATION& pi)
{
    if (WaitForSingleObject(pi.hProcess, RUN_TIMEOUT_MS) != WAIT_OBJECT_0)
        throw std::runtime_error("a console program did not end");
}

}  // namespace

ConsoleRun RunConsole(const std::string& strExe, const std::string& strCommandLine)
{
    return RunConsoleWith(strExe, strCommandLine, 0, [&](const PROCESS_INFORMATION& pi) {
        if (WaitForSingleObject(pi.hProcess, RUN_TIMEOUT_MS) != WAIT_OBJECT_0)
            throw std::runtime_error("did not end: " + strCommandLine);
    });
}

ConsoleRun RunConsoleOnConsoleInput(const std::string& strExe, const std::string& strCommandLine)
{
    // Wine gives a program started without a terminal a console whose input
    // CONIN$ cannot open; one made here can be opened and handed on.
    FreeConsole();
    if (!AllocConsole())
        throw std::runtime_error("no console for a program's input");
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const HANDLE hInput = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                      OPEN_EXISTING, 0, nullptr);
    if (hInput == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open CONIN$");
    struct InputHandle {
        HANDLE h;
        ~InputHandle() { CloseHandle(h); }
    } const input{hInput};
    return RunCaptured(
        [&](HANDLE hOut, HANDLE hErr, PROCESS_INFORMATION& pi) {
            STARTUPINFOA si = Capturing<STARTUPINFOA>(hOut, hErr);
            si.hStdInput = input.h;
            StartProcess(strExe, strCommandLine, si, true, 0, pi);
        },
        AwaitEnd);
}

ConsoleRun RunConsoleWide(const std::string& strExe, const std::wstring& wstrCommandLine)
{
    return RunCaptured(
        [&](HANDLE hOut, HANDLE hErr, PROCESS_INFORMATION& pi) {
            STARTUPINFOW si = Capturing<STARTUPINFOW>(hOut, hErr);
            StartProcessWide(strExe, wstrCommandLine, si, true, 0, pi);
        },
        AwaitEnd);
}

ConsoleRun RunConsoleWith(const std::string& strExe, const std::string& strCommandLine,
                          DWORD dwCreationFlags,
                          const std::function<void(const PROCESS_INFORMATION&)>& awaitEnd)
{
    return RunCaptured(
        [&](HANDLE hOut, HANDLE hErr, PROCESS_INFORMATION& pi) {
            STARTUPINFOA si = Capturing<STARTUPINFOA>(hOut, hErr);
            StartProcess(strExe, strCommandLine, si, true, dwCreationFlags, pi);
        },
        awaitEnd);
}

namespace {

// Columns and rows of the window's screen: room for the longest line a test
// makes the tool write, and for every line of its output.
constexpr SHORT WINDOW_COLUMNS = 2000;
constexpr SHORT WINDOW_ROWS = 40;

// A console window of this process's own for the time of the run. Started
// from a pipe, Wine gives the process a console without a screen (a screen
// buffer made in it fails with 6): that one is let go, and after the run the
// process has none.
class OwnConsole {
public:
    OwnConsole()
    {
        FreeConsole();
        if (!AllocConsole())
            throw std::runtime_error("no console window for the run: error " + std::to_string(GetLastError()));
    }
    ~OwnConsole() { FreeConsole(); }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
};

}  // namespace

WindowRun RunInConsoleWindow(const std::string& strExe, const std::wstring& wstrCommandLine)
{
    const OwnConsole console;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const std::unique_ptr<void, decltype(&CloseHandle)> screen(
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                  CONSOLE_TEXTMODE_BUFFER, nullptr),
        CloseHandle);
    const HANDLE hScreen = screen.get();
    if (hScreen == INVALID_HANDLE_VALUE || !SetConsoleScreenBufferSize(hScreen, COORD{WINDOW_COLUMNS, WINDOW_ROWS}))
        throw std::runtime_error("no console screen for the run: error " + std::to_string(GetLastError()));
    STARTUPINFOW si = Capturing<STARTUPINFOW>(hScreen, hScreen);
    StartedProcess process;
    StartProcessWide(strExe, wstrCommandLine, si, true, 0, process.pi);
    AwaitEnd(process.pi);
    WindowRun run;
    GetExitCodeProcess(process.pi.hProcess, &run.dwExitCode);
    for (SHORT nRow = 0; nRow < WINDOW_ROWS; ++nRow) {
        std::wstring wstrRow(WINDOW_COLUMNS, L' ');
        DWORD dwRead = 0;
        ReadConsoleOutputCharacterW(hScreen, wstrRow.data(), WINDOW_COLUMNS, COORD{0, nRow}, &dwRead);
        wstrRow.resize(wstrRow.find_last_not_of(L' ') + 1);
        run.rows.push_back(wstrRow);
    }
    return run;
}

std::vector<std::string> OutputLines(const std::string& strText)
{
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    for (std::size_t nEnd; (nEnd = strText.find("\r\n", nStart)) != std::string::npos; nStart = nEnd + 2)
        lines.push_back(strText.substr(nStart, nEnd - nStart));
    if (nStart < strText.size())
        lines.push_back(strText.substr(nStart));
    return lines;
}
