#ifndef VTNETCFG_CONSOLE_DSC_DSC_LINES_H
#define VTNETCFG_CONSOLE_DSC_DSC_LINES_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/forms/json_writer.h"
#include "desired/adapter_states.h"
#include "snapshot/change_plan.h"

// What both DSC resource types print besides their instances.

// The second line of test, set and what-if: the names that differ.
void WriteChangedNamesLine(CommandSession& session, const char* const* ppszNames, std::size_t nNames);

// The names of the values the plan writes, as that line.
void WritePlannedNamesLine(CommandSession& session, const ChangePlan& plan);

// "_restartRequired": this computer, after a set that wrote something, since
// the driver reads its parameters when it starts.
void WriteRestartRequiredJson(CommandSession& session, JsonWriter& json);

// "_metadata": {"whatIf": [...]}, as the engine's what-if results carry
// their messages: for each adapter what set would write, or that it would
// write nothing.
void WriteWhatIfMetadataJson(CommandSession& session, JsonWriter& json, const AdapterState* pStates,
                             std::size_t nStates);

// An info line for each adapter that set wrote, with what it wrote.
void WriteWrittenLines(CommandSession& session, const AdapterState* pStates, std::size_t nStates);

// A warn line for each value the adapter's state leaves out, since it
// cannot be given exactly, with why.
void WriteLeftOutLines(CommandSession& session, const AdapterState& state);

#endif
