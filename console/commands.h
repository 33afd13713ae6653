#ifndef VTNETCFG_CONSOLE_COMMANDS_H
#define VTNETCFG_CONSOLE_COMMANDS_H

#include "console/command_line.h"
#include "console/command_session.h"
#include "desired/adapter_states.h"
#include "desired/stored_values.h"

// The commands of vtnetctl; each returns the exit code.
int RunListCommand(const CommandLine& line, CommandSession& session);
int RunShowCommand(const CommandLine& line, CommandSession& session);
// set and reset: reset is a set with the defaults of the values it names.
int RunSetCommand(const CommandLine& line, CommandSession& session);
int RunCheckCommand(const CommandLine& line, CommandSession& session);
int RunExportCommand(const CommandLine& line, CommandSession& session);
// The desired state: capture writes the file, test judges it, apply enforces it.
int RunCaptureCommand(const CommandLine& line, CommandSession& session);
int RunTestCommand(const CommandLine& line, CommandSession& session);
int RunApplyCommand(const CommandLine& line, CommandSession& session);

// Reads the five values of the open key, reporting a failed read. Returns
// EXIT_OK or the exit code.
int ReadAdapterValues(CommandSession& session, const AdapterKey& key, StoredParameters* pStored);

// Opens the command line's adapter key to query, reads its five values and
// closes it again. Returns EXIT_OK or the exit code, having reported.
int QueryAdapterValues(CommandSession& session, const CommandLine& line, AdapterKey* pKey,
                       StoredParameters* pStored);

// dsc OPERATION: vtnetctl as a DSC v3 command resource.
int RunDscCommand(const CommandLine& line, CommandSession& session);

// Reads the command line's adapters, or every one from 1 to 9 whose key is
// there, each opened only to query and closed again. Returns EXIT_OK, or
// reports and returns the exit code.
int ReadPresentAdapters(CommandSession& session, const CommandLine& line, AdapterStates* pStates);

// Reports an adapter whose key did not open or whose value could not be
// read. Returns EXIT_NOT_READABLE.
int ReportReadFailure(CommandSession& session, const CommandLine& line, const AdapterState& state,
                      const ReadFailure& failure, KeyAccess access);

#endif
