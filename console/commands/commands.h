#ifndef VTNETCFG_CONSOLE_COMMANDS_COMMANDS_H
#define VTNETCFG_CONSOLE_COMMANDS_COMMANDS_H

#include "console/command_line/command_line.h"
#include "console/command_line/command_session.h"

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

// dsc OPERATION: vtnetctl as a DSC v3 command resource.
int RunDscCommand(const CommandLine& line, CommandSession& session);

#endif
