#ifndef VTNETCFG_CONSOLE_DESIRED_STATE_DESIRED_STATES_H
#define VTNETCFG_CONSOLE_DESIRED_STATE_DESIRED_STATES_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/command_io/desired_requests.h"
#include "desired/adapter_states.h"

// What test and apply do with a desired state once it is loaded, shared by
// every command that takes a whole file: each adapter read, every set
// planned and checked, then, for apply without --what-if, every adapter
// written, all or nothing, a failed write put back on every adapter. The
// change lock is the caller's. Returns EXIT_OK with *pStates as found and
// planned, their keys closed, or reports and returns the exit code; test
// (bApply false) takes what the stored values keep a set from as a
// difference, apply refuses it.
int EnforceDesiredStates(CommandSession& session, const CommandLine& line, const DesiredRequests& requests,
                         bool bApply, AdapterStates* pStates);

// A planned write of value i as the reports show it: "1500 -> 9000", or why
// an absent value's default is stored.
void WriteValueChangeText(Writer& out, const AdapterState& state, std::size_t i);

#endif
