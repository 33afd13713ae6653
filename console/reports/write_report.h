#ifndef VTNETCFG_CONSOLE_REPORTS_WRITE_REPORT_H
#define VTNETCFG_CONSOLE_REPORTS_WRITE_REPORT_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/reports/write_record.h"
#include "console/reports/written_adapter.h"

// Where every run that wrote ends its writes, RecordPlannedWrites having
// recorded their start: records them in the event log (write_record.h), then, when the write on adapter nFailed failed (nFailed
// equal to nAdapters when none did), reports it, then each value of it or of
// an earlier adapter that could not be put back, the failed one included.
// Keys are named for each value when the run covers several adapters.
// Returns EXIT_OK, EXIT_WRITE_RESTORED or EXIT_WRITE_LEFT.
int EndWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
              std::size_t nAdapters, std::size_t nFailed);

#endif
