#ifndef VTNETCFG_CONSOLE_COMMANDS_DESIRED_REQUESTS_H
#define VTNETCFG_CONSOLE_COMMANDS_DESIRED_REQUESTS_H

#include "console/command_line/command_session.h"
#include "desired/adapter_states.h"
#include "desired/desired_file.h"
#include "desired/file_text.h"

// A desired-state file read and turned into one request per adapter, its
// node names in the ANSI code page. Owns the file's text and the names.
class DesiredRequests {
public:
    DesiredRequests() = default;
    DesiredRequests(const DesiredRequests&) = delete;
    DesiredRequests& operator=(const DesiredRequests&) = delete;
    ~DesiredRequests();

    // Reads and parses the command line's file, then converts each name
    // exactly. Returns EXIT_OK, or reports (exit 2 for the file's faults, a
    // folder named as the file included) and returns the exit code; nothing
    // is read from the registry.
    int Load(CommandSession& session, const CommandLine& line);

    // The same for one instance, an adapter object, on standard input.
    int LoadInstance(CommandSession& session);

    // The same for a whole file as one instance on standard input, the
    // document {"adapters": [...]}; with bNoneAllowed it may name no adapter.
    int LoadDocumentInstance(CommandSession& session, bool bNoneAllowed);

    std::size_t Adapters() const { return m_file.nAdapters; }

    // The adapters of the file, in its order, ready to be read.
    void StartStates(AdapterStates* pStates) const;

    const ValueRequest* Requests() const { return m_requests; }

private:
    // pszFile names the input in messages; pwszPath opens it.
    int Read(CommandSession& session, const char* pszFile, const char16_t* pwszPath, DesiredParser parse,
             bool bNoneAllowed);
    // Standard input, which must not be a console.
    int ReadStandardInput(CommandSession& session, DesiredParser parse, bool bNoneAllowed);
    int ConvertName(CommandSession& session, const char* pszFile, std::size_t n);

    bool m_bInstance = false;
    char* m_pchText = nullptr;
    DesiredFile m_file = {};
    ValueRequest m_requests[DESIRED_ADAPTER_MAX];
    char* m_apszNames[DESIRED_ADAPTER_MAX] = {};
};

#endif
