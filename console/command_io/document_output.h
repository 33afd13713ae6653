#ifndef VTNETCFG_CONSOLE_COMMAND_IO_DOCUMENT_OUTPUT_H
#define VTNETCFG_CONSOLE_COMMAND_IO_DOCUMENT_OUTPUT_H

#include "console/command_line/command_line.h"
#include "console/command_line/command_session.h"
#include "console/platform/output.h"

// A command that writes one document to out: standard output, or with
// --out FILE that file, written by the tool itself so that no shell
// re-encodes it, and whole or not at all. Standard error stays where it is.
using DocumentCommand = int (*)(const CommandLine& line, CommandSession& session, Writer& out);

// Runs such a command with its document's output opened first, so that a
// path that cannot be written fails before anything is read; the file is
// put in place only when the command returns EXIT_OK.
int RunDocumentCommand(const CommandLine& line, CommandSession& session, DocumentCommand write);

#endif
