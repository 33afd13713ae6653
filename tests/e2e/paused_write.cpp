#include "tests/e2e/paused_write.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Only to catch hangs: a run of the tool takes well under a second.
constexpr DWORD EVENT_TIMEOUT_MS = 30000;
constexpr BYTE BREAKPOINT_INSTRUCTION = 0xCC;
constexpr DWORD TRAP_FLAG = 0x100;
// Enough of the function's first bytes to tell it is the same code.
constexpr std::size_t COMPARED_BYTES = 16;

// A call that changes a value, with the bytes of arguments it removes from
// the stack on x86 as it returns.
struct ChangeCall {
    const char* pszName;
    DWORD dwArgumentBytes;
};

constexpr ChangeCall CHANGE_CALLS[] = {
    {"RegSetValueExA", 6 * sizeof(DWORD)},
    {"RegSetValueExW", 6 * sizeof(DWORD)},
    {"RegDeleteValueA", 2 * sizeof(DWORD)},
};

// A breakpoint on the first instruction of a function in the debugged
// process, which Wine loads at the same address as in this one, as the
// same code; the breakpoint checks that before it is set.
class Breakpoint {
public:
    Breakpoint(HANDLE hProcess, const ChangeCall& call)
        : m_hProcess(hProcess), m_call(call),
          m_pAddress(static_cast<BYTE*>(
              reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), call.pszName))))
    {
    }

    BYTE* Address() const { return m_pAddress; }
    DWORD ArgumentBytes() const { return m_call.dwArgumentBytes; }

    void Set()
    {
        BYTE abTheirs[COMPARED_BYTES];
        if (m_pAddress == nullptr || !ReadProcessMemory(m_hProcess, m_pAddress, abTheirs, sizeof abTheirs, nullptr) ||
            std::memcmp(abTheirs, m_pAddress, sizeof abTheirs) != 0)
            throw std::runtime_error(std::string(m_call.pszName) + " is elsewhere in the program");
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
    const ChangeCall& m_call;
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

// Has the thread, stopped on the first instruction of a change call, return
// from it at once with the code, as the function's own return would: the
// stack without the return address and, on x86, without the arguments the
// callee removes.
void ReturnAtOnce(HANDLE hProcess, DWORD dwThreadId, [[maybe_unused]] DWORD dwArgumentBytes, DWORD dwCode)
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
    bDone = bDone && ReadProcessMemory(hProcess, reinterpret_cast<void*>(context.Esp), &context.Eip,
                                       sizeof context.Eip, nullptr);
    context.Esp += sizeof context.Eip + dwArgumentBytes;
    context.Eax = dwCode;
#endif
    bDone = bDone && SetThreadContext(hThread, &context);
    if (hThread != nullptr)
        CloseHandle(hThread);
    if (!bDone)
        throw std::runtime_error("cannot have the call fail");
}

// Handles one exception of the debugged program; returns how it goes on.
// Each breakpoint is set again after its call only while a stop is still to
// come, so the program runs on at full speed after the last.
class ChangeWatch {
public:
    ChangeWatch(HANDLE hProcess, const std::vector<ChangeStop>& stops) : m_hProcess(hProcess), m_stops(stops)
    {
        for (const ChangeCall& call : CHANGE_CALLS)
            m_breakpoints.emplace_back(hProcess, call);
        for (const ChangeStop& stop : stops)
            m_nLastStop = std::max(m_nLastStop, stop.nChange);
    }

    DWORD Exception(DWORD dwThreadId, const EXCEPTION_RECORD& record)
    {
        Breakpoint* const pAt = BreakpointAt(record.ExceptionAddress);
        if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !m_bStarted) {
            // The loader's own, once the program's DLLs are in.
            m_bStarted = true;
            for (Breakpoint& breakpoint : m_breakpoints)
                breakpoint.Set();
        } else if (record.ExceptionCode == EXCEPTION_BREAKPOINT && pAt != nullptr) {
            AtChange(dwThreadId, *pAt);
        } else if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && m_pStepping != nullptr) {
            m_pStepping->Set();
            m_pStepping = nullptr;
        } else {
            return DBG_EXCEPTION_NOT_HANDLED;
        }
        return DBG_CONTINUE;
    }

private:
    Breakpoint* BreakpointAt(const void* pAddress)
    {
        for (Breakpoint& breakpoint : m_breakpoints)
            if (breakpoint.Address() == pAddress)
                return &breakpoint;
        return nullptr;
    }

    void AtChange(DWORD dwThreadId, Breakpoint& breakpoint)
    {
        breakpoint.Clear();
        ++m_nChanges;
        const bool bStopsLeft = m_nChanges < m_nLastStop;
        const auto stop = std::find_if(m_stops.begin(), m_stops.end(),
                                       [this](const ChangeStop& s) { return s.nChange == m_nChanges; });
        if (stop != m_stops.end() && stop->pause)
            stop->pause(m_hProcess);
        m_bHoldForNewThreads = m_bHoldForNewThreads || (stop != m_stops.end() && stop->bHoldForNewThreads);
        if (stop != m_stops.end() && stop->dwFailWith != ERROR_SUCCESS) {
            ReturnAtOnce(m_hProcess, dwThreadId, breakpoint.ArgumentBytes(), stop->dwFailWith);
            // The thread is out of the function already.
            if (bStopsLeft)
                breakpoint.Set();
            return;
        }
        // Ended by pause: nothing is left to resume.
        DWORD dwExitCode = STILL_ACTIVE;
        if (GetExitCodeProcess(m_hProcess, &dwExitCode) && dwExitCode != STILL_ACTIVE)
            return;
        m_pStepping = bStopsLeft ? &breakpoint : nullptr;
        Resume(dwThreadId, breakpoint.Address(), bStopsLeft);
    }

public:
    bool HoldsForNewThreads() const { return m_bHoldForNewThreads; }

private:
    HANDLE m_hProcess;
    const std::vector<ChangeStop>& m_stops;
    bool m_bHoldForNewThreads = false;
    std::vector<Breakpoint> m_breakpoints;
    int m_nLastStop = 0;
    bool m_bStarted = false;
    Breakpoint* m_pStepping = nullptr;
    int m_nChanges = 0;
};

}  // namespace

ConsoleRun RunConsoleStoppingChanges(const std::string& strExe, const std::string& strCommandLine,
                                     const std::vector<ChangeStop>& stops)
{
    return RunConsoleWith(strExe, strCommandLine, DEBUG_ONLY_THIS_PROCESS, [&](const PROCESS_INFORMATION& pi) {
        ChangeWatch watch(pi.hProcess, stops);
        std::vector<DWORD> newThreads;  // running while the main thread is held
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
            else if (event.dwDebugEventCode == CREATE_THREAD_DEBUG_EVENT && watch.HoldsForNewThreads()) {
                if (newThreads.empty())
                    SuspendThread(pi.hThread);
                newThreads.push_back(event.dwThreadId);
            } else if (event.dwDebugEventCode == EXIT_THREAD_DEBUG_EVENT &&
                       std::find(newThreads.begin(), newThreads.end(), event.dwThreadId) != newThreads.end()) {
                newThreads.erase(std::find(newThreads.begin(), newThreads.end(), event.dwThreadId));
                if (newThreads.empty())
                    ResumeThread(pi.hThread);
            }
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
                break;
        }
        WaitForSingleObject(pi.hProcess, EVENT_TIMEOUT_MS);
    });
}

ConsoleRun RunConsolePausedAtWrite(const std::string& strExe, const std::string& strCommandLine,
                                   int nWrite, const std::function<void(HANDLE)>& pause)
{
    return RunConsoleStoppingChanges(strExe, strCommandLine, {{nWrite, pause}});
}

ConsoleRun RunConsoleFailingWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                  DWORD dwCode)
{
    return RunConsoleStoppingChanges(strExe, strCommandLine, {{nWrite, nullptr, dwCode}});
}

ConsoleRun RunConsoleFailingMadeWrite(const std::string& strExe, const std::string& strCommandLine, int nWrite,
                                      DWORD dwCode, const std::function<void(HANDLE)>& make)
{
    return RunConsoleStoppingChanges(strExe, strCommandLine, {{nWrite, make, dwCode}});
}
