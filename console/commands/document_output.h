#ifndef VTNETCFG_CONSOLE_COMMANDS_DOCUMENT_OUTPUT_H
#define VTNETCFG_CONSOLE_COMMANDS_DOCUMENT_OUTPUT_H

#include "console/command_line/command_line.h"
#include "console/command_line/command_session.h"
#include "console/platform/output.h"

// Where a command writes its document: standard output, or with --out FILE
// that file, written by the tool itself so that no shell re-encodes it, and
// whole or not at all. Standard error stays where it is.
class DocumentOutput {
public:
    DocumentOutput(CommandSession& session, const CommandLine& line)
        : m_session(session), m_line(line), m_file(session.platform, OutputStream::File)
    {
    }
    DocumentOutput(const DocumentOutput&) = delete;
    DocumentOutput& operator=(const DocumentOutput&) = delete;
    // An output file that was not finished is removed.
    ~DocumentOutput();

    // Opens the output file, if any, before anything is read, so that a
    // path that cannot be written fails first. Returns EXIT_OK, or reports
    // and returns EXIT_OTHER_FAILURE.
    int Open();

    Writer& Out() { return m_line.pwszOut != nullptr ? m_file : m_session.out; }

    // Puts the whole document in place of the output file. Returns EXIT_OK,
    // or reports and returns EXIT_OTHER_FAILURE, any earlier file unchanged.
    int Finish();

private:
    int ReportFailure(uint32_t lCode);

    CommandSession& m_session;
    const CommandLine& m_line;
    Writer m_file;
    bool m_bOpen = false;
};

#endif
