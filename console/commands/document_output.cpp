#include "console/commands/document_output.h"

#include "console/command_line/exit_codes.h"

DocumentOutput::~DocumentOutput()
{
    if (m_bOpen)
        m_session.platform.CloseOutputFile(false);
}

int DocumentOutput::Open()
{
    if (m_line.pwszOut == nullptr)
        return EXIT_OK;
    const uint32_t lReturnCode = m_session.platform.OpenOutputFile(m_line.pwszOut);
    if (lReturnCode != RESULT_SUCCESS)
        return ReportFailure(lReturnCode);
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
    const uint32_t lCloseCode = m_session.platform.CloseOutputFile(lWriteCode == RESULT_SUCCESS);
    if (lWriteCode != RESULT_SUCCESS)
        return ReportFailure(lWriteCode);
    return lCloseCode == RESULT_SUCCESS ? EXIT_OK : ReportFailure(lCloseCode);
}

int DocumentOutput::ReportFailure(uint32_t lCode)
{
    m_session.Error().Text("cannot write ").Text(m_line.pszOut);
    m_session.EndWithCode(lCode, m_session.platform.IsFolder(m_line.pwszOut)
                                     ? FOLDER_TEXT
                                     : "no earlier file of that name was changed");
    return EXIT_OTHER_FAILURE;
}
