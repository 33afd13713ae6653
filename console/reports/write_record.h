#ifndef VTNETCFG_CONSOLE_REPORTS_WRITE_RECORD_H
#define VTNETCFG_CONSOLE_REPORTS_WRITE_RECORD_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/reports/written_adapter.h"

// Records, before a run's first write, what it is about to write: one
// Information event for the run, each value planned with its old and new
// form, so that a run cut off in its writes still leaves a record. Nothing
// when it plans no write.
void RecordPlannedWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                         std::size_t nAdapters);

// Records a run's writes in the Application log: after writes that all
// succeeded (nFailed equal to nAdapters), an Information event for each
// adapter written, with each value's old and new form; after the write that
// failed on adapter nFailed, one event for the run, a Warning when every
// value written is back as it was, an Error when any is left changed, the
// failed write and the values left changed first. An adapter with nothing
// to write records nothing.
void RecordWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                  std::size_t nAdapters, std::size_t nFailed);

#endif
