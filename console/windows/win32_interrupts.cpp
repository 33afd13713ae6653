// Interrupts on Windows: a console control handler that keeps Ctrl-C,
// Ctrl-Break and the closing of the console window from ending a run
// halfway through its change. The system runs the handler on a thread of
// its own, while the run goes on.
#include "console/windows/win32_console_platform.h"

#include <windows.h>

namespace {

// Where the run is, as the handler sees it; changed only by interlocked
// exchanges, so that an interrupt and the start of the changes never cross.
enum : LONG { RUN_BEFORE_CHANGES, RUN_INTERRUPTED, RUN_CHANGING };
volatile LONG g_lRunState = RUN_BEFORE_CHANGES;
// Set by an interrupt before the changes, ending a wait for the lock.
HANDLE g_hInterrupted = nullptr;

BOOL WINAPI OnConsoleControl(DWORD dwControl)
{
    if (dwControl != CTRL_C_EVENT && dwControl != CTRL_BREAK_EVENT && dwControl != CTRL_CLOSE_EVENT)
        return FALSE;
    if (InterlockedCompareExchange(&g_lRunState, RUN_INTERRUPTED, RUN_BEFORE_CHANGES) == RUN_BEFORE_CHANGES &&
        g_hInterrupted != nullptr)
        SetEvent(g_hInterrupted);
    // The system ends the process as soon as the handler of a closed window
    // returns, or once its time is up (about 5 s): it returns never, and the
    // process ends with the run.
    if (dwControl == CTRL_CLOSE_EVENT)
        Sleep(INFINITE);
    return TRUE;
}

}  // namespace

void Win32ConsolePlatform::CatchInterrupts()
{
    g_hInterrupted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hInterrupted = g_hInterrupted;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool Win32ConsolePlatform::BeginChanges()
{
    return InterlockedCompareExchange(&g_lRunState, RUN_CHANGING, RUN_BEFORE_CHANGES) != RUN_INTERRUPTED;
}
