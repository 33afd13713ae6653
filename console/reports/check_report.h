#ifndef VTNETCFG_CONSOLE_REPORTS_CHECK_REPORT_H
#define VTNETCFG_CONSOLE_REPORTS_CHECK_REPORT_H

#include "console/command_line/command_session.h"
#include "console/platform/output.h"
#include "desired/desired_set.h"
#include "params/parameter_checks.h"

// NAME VALUE (origin), or with pszVerb " is ": NAME is VALUE (origin)
void WriteValueSeen(Writer& writer, const DesiredSet& desired, std::size_t i, const char* pszVerb = " ");

// A failed check's message, what it saw and what would pass, with the names
// the command line uses and where each value came from, as in
//   Must select larger Buffer Size for specified MTU Size: MTUSize 30000
//   (given) needs BufferSize at least 1305; BufferSize is 512 (stored).
void WriteFailedCheck(Writer& writer, const DesiredSet& desired, const ParameterCheck& check);

// How value i is stored where it cannot be read exactly, as in
//   stored as REG_QWORD of 8 bytes, wrong size
//   stored as REG_SZ with characters beyond the ANSI code page
void WriteInexactForm(Writer& writer, const StoredParameters& stored, std::size_t i);

// Reports a set that may not be written: a line for each failed check, in
// the order a save applies them, or one for the unreadable value and how to
// replace it; pszAfter ends the last line. The adapter's path and stored values are needed
// for an unreadable value only. Returns EXIT_CHECK_FAILED.
struct RefusedAdapter {
    char cAdapter;
    const char* pszPath;
    const StoredParameters* pStored;
    bool bNamed;  // the line starts with the adapter, as when a run covers several
};
int ReportRefusedSet(CommandSession& session, const CommandLine& line, const RefusedAdapter& adapter,
                     const DesiredSet& desired, const char* pszAfter);

// Reports value i, which a registry file cannot give as it is held
// (FirstValueBeyondRegFile), and how to replace it. Returns EXIT_CHECK_FAILED.
int ReportBeyondRegFile(CommandSession& session, const CommandLine& line, const RefusedAdapter& adapter,
                        std::size_t i);

#endif
