#ifndef VTNETCFG_CONSOLE_REPORTS_WRITE_RECORD_H
#define VTNETCFG_CONSOLE_REPORTS_WRITE_RECORD_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/reports/written_adapter.h"

// Records a run's writes in the Application log: after writes that all
// succeeded (nFailed equal to nAdapters), an Information event for each
// adapter written, with each value's old and new form; after the write that
// failed on adapter nFailed, one event for the run, a Warning when every
// value written is back as it was, an Error naming each left changed. An
// adapter with nothing to write records nothing.
void RecordWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                  std::size_t nAdapters, std::size_t nFailed);

#endif
