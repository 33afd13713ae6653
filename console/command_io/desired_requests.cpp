#include "console/command_io/desired_requests.h"

#include <cstdlib>
#include <cstring>

#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/forms/value_forms.h"
#include "console/platform/ansi_text.h"
#include "registry/driver_layout.h"

DesiredRequests::~DesiredRequests()
{
    for (char* pszName : m_apszNames)
        std::free(pszName);
    std::free(m_pchText);
}

namespace {

bool IsStandardInput(const char16_t* pwszPath)
{
    return pwszPath[0] == u'-' && pwszPath[1] == u'\0';
}

// Nobody types a file or an instance: a console means that nothing was
// piped in, and reading it would wait for an end of input that never comes.
// The caller says how to pipe it in and ends the line with CONSOLE_INPUT_END.
Writer& RefuseConsoleInput(CommandSession& session, const char* pszWhat)
{
    return session.Error().Text(pszWhat).Text(" is read from standard input, which is a console here: pipe it in");
}

constexpr const char* CONSOLE_INPUT_END = "; nothing was read or written";

// A FILE such as MTUSz=9000 or Foo=1, letters and digits before its first
// '=': only the five names make an argument NAME=VALUE, so a misspelt one
// reaches here as a file that is not there.
bool WrittenAsAssignment(const char* pszFile)
{
    std::size_t n = 0;
    while ((pszFile[n] >= 'A' && pszFile[n] <= 'Z') || (pszFile[n] >= 'a' && pszFile[n] <= 'z') ||
           (pszFile[n] >= '0' && pszFile[n] <= '9'))
        ++n;
    return n != 0 && pszFile[n] == '=';
}

// The names such a file may have meant, as its error says them.
void WriteMeantNames(Writer& err)
{
    err.Text(" (NAME=VALUE names ");
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        err.Text(i == 0 ? "" : i + 1 < PARAMETER_COUNT ? ", " : " or ").Text(ParameterValueName(i));
    err.Text(", in any case)");
}

}  // namespace

int DesiredRequests::Load(CommandSession& session, const CommandLine& line)
{
    if (IsStandardInput(line.pwszFile) && session.platform.InputIsConsole()) {
        RefuseConsoleInput(session, "FILE -").Text(", as in: type state.json | vtnetctl ")
            .Text(line.pCommand->pszName).Text(" -").Text(CONSOLE_INPUT_END).Line();
        return EXIT_USAGE;
    }
    return Read(session, line.pszFile, line.pwszFile, ParseDesiredFile, false);
}

int DesiredRequests::LoadInstance(CommandSession& session)
{
    m_bInstance = true;
    return ReadStandardInput(session, ParseDesiredInstance, false);
}

int DesiredRequests::LoadDocumentInstance(CommandSession& session, bool bNoneAllowed)
{
    return ReadStandardInput(session, ParseDesiredDocumentInstance, bNoneAllowed);
}

int DesiredRequests::ReadStandardInput(CommandSession& session, DesiredParser parse, bool bNoneAllowed)
{
    if (session.platform.InputIsConsole()) {
        RefuseConsoleInput(session, "the instance").Text(", as DSC does").Text(CONSOLE_INPUT_END).Line();
        return EXIT_USAGE;
    }
    return Read(session, "the instance", u"-", parse, bNoneAllowed);
}

int DesiredRequests::Read(CommandSession& session, const char* pszFile, const char16_t* pwszPath,
                          DesiredParser parse, bool bNoneAllowed)
{
    m_pszInput = pszFile;
    // The file as read, then room for its text when it is UTF-16.
    m_pchText = static_cast<char*>(std::malloc(DESIRED_FILE_READ_SIZE + DESIRED_TEXT_ROOM));
    if (m_pchText == nullptr) {
        session.Error().Text("not enough memory to read ").Text(pszFile).Line();
        return EXIT_OTHER_FAILURE;
    }
    std::size_t nBytes = 0;
    const uint32_t lReturnCode = session.platform.ReadInput(pwszPath, m_pchText, DESIRED_FILE_READ_SIZE, &nBytes);
    // The system refuses to open a folder as a file with "access denied",
    // which would send one looking for rights: a wrong name, as a bad file is.
    if (lReturnCode != RESULT_SUCCESS && !IsStandardInput(pwszPath) && session.platform.IsFolder(pwszPath))
        return ReportFolder(session, pszFile);
    if (lReturnCode != RESULT_SUCCESS) {
        session.Error().Text("cannot read ").Text(pszFile);
        if (lReturnCode == RESULT_FILE_NOT_FOUND && WrittenAsAssignment(pszFile))
            WriteMeantNames(session.err);
        session.EndWithCode(lReturnCode);
        return EXIT_NOT_READABLE;
    }
    FileError error;
    if (!ParseFileBytes(m_pchText, nBytes, m_pchText + DESIRED_FILE_READ_SIZE, parse, &m_file, &error)) {
        session.Error().Text(pszFile).Text(": ").Text(error.acText).Line();
        return EXIT_USAGE;
    }
    // An empty list would be in the desired state whatever the adapters hold.
    if (m_file.nAdapters == 0 && !bNoneAllowed) {
        session.Error().Text(pszFile).Text(": names no adapter (a desired-state file names 1 to 9); "
                                           "nothing was read or written").Line();
        return EXIT_USAGE;
    }
    for (std::size_t n = 0; n < m_file.nAdapters; ++n) {
        const DesiredAdapter& adapter = m_file.adapters[n];
        ValueRequest& request = m_requests[n];
        std::memcpy(request.abGiven, adapter.abGiven, sizeof request.abGiven);
        std::memcpy(request.alNumbers, adapter.alNumbers, sizeof request.alNumbers);
        const int nExit = adapter.abGiven[NODE_NAME_INDEX] ? ConvertName(session, pszFile, n) : EXIT_OK;
        if (nExit != EXIT_OK)
            return nExit;
    }
    return EXIT_OK;
}

int DesiredRequests::ConvertName(CommandSession& session, const char* pszFile, std::size_t n)
{
    const DesiredAdapter& adapter = m_file.adapters[n];
    const std::size_t nBytes = adapter.nNodeNameBytes;
    auto* pwch = static_cast<char16_t*>(std::malloc((nBytes + 1) * sizeof(char16_t)));
    m_apszNames[n] = static_cast<char*>(std::malloc(2 * nBytes + 1));
    if (pwch == nullptr || m_apszNames[n] == nullptr) {
        std::free(pwch);
        session.Error().Text("not enough memory for the names of ").Text(pszFile).Line();
        return EXIT_OTHER_FAILURE;
    }
    const std::size_t nUnits = Utf8ToUtf16(adapter.pchNodeName, nBytes, pwch);
    std::size_t nAnsi = 0;
    const bool bConverted =
        !adapter.bNodeNameHasNul && session.platform.Utf16ToAnsi(pwch, nUnits, m_apszNames[n], 2 * nBytes, &nAnsi);
    const uint32_t lUnheld = bConverted || adapter.bNodeNameHasNul ? 0 : FirstUnheldCharacter(session.platform, pwch, nUnits);
    std::free(pwch);
    if (!bConverted) {
        session.Error().Text(pszFile).Text(": ");
        if (!m_bInstance)
            session.err.Text("adapters[").Unsigned(static_cast<uint32_t>(n)).Text("].");
        session.err.Text("AdapterNodeName ");
        if (adapter.bNodeNameHasNul)
            session.err.Text("holds U+0000, which no registry text can hold");
        else
            WriteUnheldCharacter(session.err, session.platform, lUnheld);
        session.err.Text("; nothing was read or written").Line();
        return EXIT_USAGE;
    }
    m_apszNames[n][nAnsi] = '\0';
    m_requests[n].pszNodeName = m_apszNames[n];
    return EXIT_OK;
}

int DesiredRequests::ReadStates(CommandSession& session, const CommandLine& line, KeyAccess access,
                                AdapterStates* pStates) const
{
    StartAdapterStates(m_file, m_requests, pStates);
    std::size_t nFailed = 0;
    ReadFailure failure{};
    if (ReadAdapterStates(*session.pRegistry, access, pStates, &nFailed, &failure) != RESULT_SUCCESS)
        return ReportReadFailure(session, line, pStates->adapters[nFailed], failure, access);
    if (pStates->nAdapters != 0)
        return EXIT_OK;
    // Only "*" can name no key that is there.
    RegPath acFirst;
    CopyPathTemplate(acFirst);
    PutAdapterChar(acFirst, DesiredAdapterAt(0));
    session.Error().Text(m_pszInput).Text(" names every adapter (\"*\") and no other, and ");
    session.err.Text(line.pszComputer != nullptr ? line.pszComputer : "this computer").Text(" has none (no key ");
    WriteKeyName(session.err, acFirst);
    session.err.Text(", nor for adapters 2 to 9); nothing was written");
    session.EndWithCode(RESULT_FILE_NOT_FOUND);
    return EXIT_NOT_READABLE;
}
