#ifndef VTNETCFG_CONSOLE_COMMAND_IO_ADAPTER_READS_H
#define VTNETCFG_CONSOLE_COMMAND_IO_ADAPTER_READS_H

#include "console/command_line/command_line.h"
#include "console/command_line/command_session.h"
#include "desired/adapter_states.h"
#include "snapshot/stored_values.h"

// What the commands read of adapters before they decide anything, with the
// report of whatever could not be read. Each returns EXIT_OK, or reports and
// returns the exit code.

// The five values of the open key.
int ReadAdapterValues(CommandSession& session, const AdapterKey& key, StoredParameters* pStored);

// Opens the command line's adapter key to query, reads its five values and
// closes it again.
int QueryAdapterValues(CommandSession& session, const CommandLine& line, AdapterKey* pKey,
                       StoredParameters* pStored);

// The command line's adapters, or every one from 1 to 9 whose key is there,
// each opened only to query and closed again.
int ReadPresentAdapters(CommandSession& session, const CommandLine& line, AdapterStates* pStates);

// Reports an adapter whose key did not open or whose value could not be
// read. Returns EXIT_NOT_READABLE.
int ReportReadFailure(CommandSession& session, const CommandLine& line, const AdapterState& state,
                      const ReadFailure& failure, KeyAccess access);

#endif
