#include "console/commands/document_output.h"

#include "console/command_line/exit_codes.h"

namespace {

// Where a command writes its document.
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
    // and returns EXIT_USAGE for a folder, which is never a file to write,
    // or EXIT_OTHER_FAILURE.
    int Open();

    Writer& Out() { return m_line.pwszOut != nullptr ? m_file : m_session.out; }

    // Puts the whole document in place of the output file. Returns EXIT_OK,
    // or reports and returns EXIT_OTHER_FAILURE, any earlier file unchanged.
    int Finish();

private:
    // The failure, and what it left where the document was to go.
    int ReportFailure(const OutputFileResult& result);

    CommandSession& m_session;
    const CommandLine& m_line;
    Writer m_file;
    bool m_bOpen = false;
};

DocumentOutput::~DocumentOutput()
{
    if (m_bOpen)
        m_session.platform.CloseOutputFile(false);
}

int DocumentOutput::Open()
{
    if (m_line.pwszOut == nullptr)
        return EXIT_OK;
    if (m_session.platform.IsFolder(m_line.pwszOut))
        return ReportFolder(m_session, m_line.pszOut);
    const OutputFileResult opened = m_session.platform.OpenOutputFile(m_line.pwszOut);
    if (opened.lCode != RESULT_SUCCESS)
        return ReportFailure(opened);
    m_bOpen = true;
    return EXIT_OK;
}

int DocumentOutput::Finish()
{
    if (m_line.pwszOut == nullptr)
        return EXIT_OK;
    m_file.Flush();
    const uint32_t lWriteCode = m_file.Failure();
    m_bOpen = false;
    OutputFileResult closed = m_session.platform.CloseOutputFile(lWriteCode == RESULT_SUCCESS);
    if (lWriteCode != RESULT_SUCCESS)
        closed.lCode = lWriteCode;
    return closed.lCode == RESULT_SUCCESS ? EXIT_OK : ReportFailure(closed);
}

int DocumentOutput::ReportFailure(const OutputFileResult& result)
{
    m_session.Error().Text("cannot write ").Text(m_line.pszOut);
    const bool bEarlierAsItWas = result.left == OutputLeft::EarlierAsItWas || result.left == OutputLeft::NewKept;
    m_session.EndWithCode(result.lCode, bEarlierAsItWas ? "no earlier file of that name was changed" : nullptr);
    if (result.left == OutputLeft::NewKept)
        m_session.Error().Text("the new content is kept as ").Text(result.acKept).Text(" in the same folder").Line();
    else if (result.left == OutputLeft::EarlierMoved)
        m_session.Error().Text("the earlier file is now ").Text(result.acKept)
            .Text(" in the same folder: the system moved it away and it could not be moved back").Line();
    return EXIT_OTHER_FAILURE;
}

}  // namespace

int RunDocumentCommand(const CommandLine& line, CommandSession& session, DocumentCommand write)
{
    DocumentOutput document(session, line);
    int nExit = document.Open();
    if (nExit == EXIT_OK)
        nExit = write(line, session, document.Out());
    return nExit == EXIT_OK ? document.Finish() : nExit;
}
