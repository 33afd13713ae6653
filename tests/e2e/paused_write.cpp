#include "tests/e2e/paused_write.h"

#include <windows.h>

#include <cstring>
#include <stdexcept>

namespace {

// Only to catch hangs: a run of the tool takes well under a second.
constexpr DWORD EVENT_TIMEOUT_MS = 30000;
constexpr BYTE BREAKPOINT_INSTRUCTION = 0xCC;
constexpr DWORD TRAP_FLAG = 0x100;
// Enough of the function's first bytes to tell it is the same code.
constexpr std::size_t COMPARED_BYTES = 16;

// A breakpoint on the first instruction of a function in the debugged
// process, which Wine loads at the same address as in this one, as the
// same code; the breakpoint checks that before it is set.
class Breakpoint {
public:
    Breakpoint(HANDLE hProcess, BYTE* pAddress) : m_hProcess(hProcess), m_pAddress(pAddress) {}

    BYTE* Address() const { return m_pAddress; }

    void Set()
    {
        BYTE abTheirs[COMPARED_BYTES];
        if (!ReadProcessMemory(m_hProcess, m_pAddress, abTheirs, sizeof abTheirs, nullptr) ||
            std::memcmp(abTheirs, m_pAddress, sizeof abTheirs) != 0)
            throw std::runtime_error("RegSetValueExA is elsewhere in the program");
        m_bOriginal = abTheirs[0];
        Patch(BREAKPOINT_INSTRUCTION);
    }

    void Clear() { Patch(m_bOriginal); }

private:
    void Patch(BYTE b)
    {
        if (!WriteProcessMemory(m_hProcess, m_pAddress, &b, 1, nullptr) ||
            !FlushInstructionCache(m_hProcess, m_pAddress, 1))
            throw std::runtime_error("cannot set a breakpoint");
    }

    HANDLE m_hProcess;
    BYTE* m_pAddress;
    BYTE m_bOriginal = 0;
};

// Puts the thread back on the breakpoint's instruction, its own byte again,
// and with bStep has it stop once more after that one instruction.
void Resume(DWORD dwThreadId, BYTE* pAddress, bool bStep)
{
    const HANDLE hThread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, dwThreadId);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    const bool bDone = hThread != nullptr && GetThreadContext(hThread, &context);
#ifdef _WIN64
    context.Rip = reinterpret_cast<DWORD64>(pAddress);
#else
    context.Eip = reinterpret_cast<DWORD>(pAddress);
#endif
    if (bStep)
        context.EFlags |= TRAP_FLAG;
    const bool bSet = bDone && SetThreadContext(hThread, &context);
    if (hThread != nullptr)
        CloseHandle(hThread);
    if (!bSet)
        throw std::runtime_error("cannot resume the program at its write");
}

// Has the thread, stopped on the first instruction of RegSetValueExA,
// return from it at once with the code, as the function's own return would:
// the stack without the return address and, on x86, without the six
// arguments the callee removes.
void ReturnAtOnce(HANDLE hProcess, DWORD dwThreadId, DWORD dwCode)
{
    const HANDLE hThread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, dwThreadId);
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL | CONTEXT_INTEGER;
    bool bDone = hThread != nullptr && GetThreadContext(hThread, &context);
#ifdef _WIN64
    bDone = bDone && ReadProcessMemory(hProcess, reinterpret_cast<void*>(context.Rsp), &context.Rip,
                                       sizeof context.Rip, nullptr);
    context.Rsp += sizeof context.Rip;
    context.Rax = dwCode;
#else
    constexpr DWORD ARGUMENT_BYTES = 6 * sizeof(DWORD);
    bDone = bDone && ReadProcessMemory(hProcess, reinterpret_cast<void*>(context.Esp), &context.Eip,
                                       sizeof context.Eip, nullptr);
    context.Esp += sizeof context.Eip + ARGUMENT_BYTES;
    context.Eax = dwCode;
#endif
    bDone = bDone && SetThreadContext(hThread, &context);
    if (hThread != nullptr)
        CloseHandle(hThread);
    if (!bDone)
        throw std::runtime_error("cannot have the write fail");
}

// What to do at the chosen write: run pause, then fail the call with a code
// unless it is ERROR_SUCCESS.
struct WriteStop {
    int nWrite;
    std::function<void(HANDLE)> pause;
    DWORD dwFailWith = ERROR_SUCCESS;
};

// Handles one exception of the debugged program; returns how it goes on.
class WriteWatch {
public:
    WriteWatch(HANDLE hProcess, const WriteStop& stop)
        : m_breakpoint(hProcess, static_cast<BYTE*>(reinterpret_cast<void*>(
                                     GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegSetValueExA")))),
          m_hProcess(hProcess), m_stop(stop)
    {
    }

    DWORD Exception(DWORD dwThreadId, const EXCEPTION_RECORD& record)
    {
        const bool bAtWrite = record.ExceptionAddress == m_breakpoint.Address();
        if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !m_bStarted) {
            // The loader's own, once the program's DLLs are in.
            m_bStarted = true;
            m_breakpoint.Set();
        } else if (record.ExceptionCode == EXCEPTION_BREAKPOINT && bAtWrite) {
            m_breakpoint.Clear();
            if (++m_nCalls == m_stop.nWrite && m_stop.pause)
                m_stop.pause(m_hProcess);
            if (m_nCalls == m_stop.nWrite && m_stop.dwFailWith != ERROR_SUCCESS) {
                ReturnAtOnce(m_hProcess, dwThreadId, m_stop.dwFailWith);
                return DBG_CONTINUE;
            }
            // Ended by pause: nothing is left to resume.
            DWORD dwExitCode = STILL_ACTIVE;
            if (GetExitCodeProcess(m_hProcess, &dwExitCode) && dwExitCode != STILL_ACTIVE)
                return DBG_CONTINUE;
            m_bStepping = m_nCalls < m_stop.nWrite;
            Resume(dwThreadId, m_breakpoint.Address(), m_bStepping);
        } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && m_bStepping) {
            m_bStepping = false;
            m_breakpoint.Set();
        } else {
            return DBG_EXCEPTION_NOT_HANDLED;
        }
        return DBG_CONTINUE;
    }

private:
    Breakpoint m_breakpoint;
    HANDLE m_hProcess;
    const WriteStop& m_stop;
    bool m_bStarted = false;
    bool m_bStepping = false;
    int m_nCalls = 0;
};

ConsoleRun RunWatchingWrites(const std::string& strExe, const std::string& strCommandLine, const WriteStop& stop)
{
    return RunConsoleWith(strExe, strCommandLine, DEBUG_ONLY_THIS_PROCESS, [&](const PROCESS_INFORMATION& pi) {
        WriteWatch watch(pi.hProcess, stop);
        for (;;) {
            DEBUG_EVENT event{};
            if (!WaitForDebugEvent(&event, EVENT_TIMEOUT_MS))
                throw std::runtime_error("did not end: " + strCommandLine);
            DWORD dwContinue = DBG_CONTINUE;
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
                CloseHandle(event.u.LoadDll.hFile);
            else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT)
                dwContinue = watch.Exception(event.dwThreadId, event.u.Exception.ExceptionRecord);
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                break;
        }
        WaitForSingleObject(pi.hProcess, EVENT_TIMEOUT_MS);
    });
}

}  // namespace

ConsoleRun RunConsolePausedAtWrite(const std::string& strExe, const std::string& strCommandLine,
                                   int nWrite, const std::function<void(HANDLE)>& pause)
{
    return RunWatchingWrites(strExe, strCommandLine, {nWrite, pause});
}

ConsoleRun RunConsoleFailingWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                  DWORD dwCode)
{
    return RunWatchingWrites(strExe, strCommandLine, {nWrite, nullptr, dwCode});
}

ConsoleRun RunConsoleFailingMadeWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                      DWORD dwCode, const std::function<void(HANDLE)>& make)
{
    return RunWatchingWrites(strExe, strCommandLine, {nWrite, make, dwCode});
}
