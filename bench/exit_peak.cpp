#include "bench/exit_peak.h"

#include "bench/bench_clock.h"
#include "bench/child_process.h"

namespace {

constexpr BYTE BREAKPOINT_INSTRUCTION = 0xCC;

// ntdll is mapped at the same address in every process of a session, so the
// program's RtlExitUserProcess is where the driver's own is; Arm checks it.
class ExitBreakpoint {
public:
    ExitBreakpoint()
        : m_pAddress(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlExitUserProcess")))
    {
        if (m_pAddress == nullptr)
            Fail("no RtlExitUserProcess");
    }

    bool Armed() const { return m_bArmed; }
    bool Is(const void* pAddress) const { return pAddress == m_pAddress; }

    void Arm(HANDLE hProcess)
    {
        SIZE_T nRead = 0;
        if (!ReadProcessMemory(hProcess, m_pAddress, &m_bOriginal, 1, &nRead) ||
            m_bOriginal != *static_cast<const BYTE*>(m_pAddress))
            Fail("the program's ntdll is not where the driver's is");
        Write(hProcess, BREAKPOINT_INSTRUCTION);
        m_bArmed = true;
    }

    // Puts the first instruction back and the thread on it.
    void Disarm(HANDLE hProcess, DWORD dwThreadId)
    {
        Write(hProcess, m_bOriginal);
        HANDLE hThread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, dwThreadId);
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        if (hThread == nullptr || !GetThreadContext(hThread, &context))
            Fail("cannot read the stopped thread");
#ifdef _WIN64
        context.Rip = reinterpret_cast<DWORD64>(m_pAddress);
#else
        context.Eip = reinterpret_cast<DWORD>(m_pAddress);
#endif
        SetThreadContext(hThread, &context);
        CloseHandle(hThread);
    }

private:
    void Write(HANDLE hProcess, BYTE bInstruction) const
    {
        SIZE_T nWritten = 0;
        if (!WriteProcessMemory(hProcess, m_pAddress, &bInstruction, 1, &nWritten))
            Fail("cannot set the breakpoint");
        FlushInstructionCache(hProcess, m_pAddress, 1);
    }

    void* m_pAddress;
    BYTE m_bOriginal = 0;
    bool m_bArmed = false;
};

void CloseImageFile(const DEBUG_EVENT& event)
{
    HANDLE hFile = nullptr;
    if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT)
        hFile = event.u.CreateProcessInfo.hFile;
    else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT)
        hFile = event.u.LoadDll.hFile;
    if (hFile != nullptr)
        CloseHandle(hFile);
}

}  // namespace

ExitPeak RunToExitPeak(const std::string& strCommandLine, HANDLE hStdHandles)
{
    Child child(strCommandLine, hStdHandles, DEBUG_ONLY_THIS_PROCESS);
    ExitBreakpoint breakpoint;
    ExitPeak result = {0, 0};
    for (;;) {
        DEBUG_EVENT event;
        if (!WaitForDebugEvent(&event, WAIT_LIMIT_MS))
            Fail("the debugged program went quiet");
        CloseImageFile(event);
        DWORD dwContinue = DBG_CONTINUE;
        if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
            const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
            if (record.ExceptionCode != EXCEPTION_BREAKPOINT) {
                dwContinue = DBG_EXCEPTION_NOT_HANDLED;  // the program's own
            } else if (!breakpoint.Armed()) {
                // The loader's breakpoint: every DLL the program imports is mapped.
                breakpoint.Arm(child.Process());
            } else if (breakpoint.Is(record.ExceptionAddress)) {
                result.dPeakKiB = child.PeakWorkingSetKiB();
                breakpoint.Disarm(child.Process(), event.dwThreadId);
            }
        } else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            result.dwExitCode = event.u.ExitProcess.dwExitCode;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, dwContinue);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT)
            break;
    }
    child.Wait();
    if (result.dPeakKiB == 0)
        Fail("the program ended without passing RtlExitUserProcess");
    return result;
}
