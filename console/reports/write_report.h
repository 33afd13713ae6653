#ifndef VTNETCFG_CONSOLE_REPORTS_WRITE_REPORT_H
#define VTNETCFG_CONSOLE_REPORTS_WRITE_REPORT_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "snapshot/change_plan.h"

// One adapter of a run that writes: its key, its plan and how its writes ended.
struct WrittenAdapter {
    const char* pszPath;
    const ChangePlan* pPlan;
    const ApplyOutcome* pOutcome;
};

// Reports the write that failed on adapter nFailed, then each value of it or
// of an earlier adapter that could not be put back, the failed one included. Keys are named for each
// value when the run covers several adapters. Returns EXIT_WRITE_RESTORED or
// EXIT_WRITE_LEFT.
int ReportFailedWrites(CommandSession& session, const WrittenAdapter* pAdapters, std::size_t nAdapters,
                       std::size_t nFailed);

#endif
