#ifndef VTNETCFG_CONSOLE_COMMAND_IO_DESIRED_REQUESTS_H
#define VTNETCFG_CONSOLE_COMMAND_IO_DESIRED_REQUESTS_H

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
    // folder named as the file and - on a console included) and returns the
    // exit code; nothing is read from the registry.
    int Load(CommandSession& session, const CommandLine& line);

    // The same for one instance, an adapter object, on standard input.
    int LoadInstance(CommandSession& session);

    // The same for a whole file as one instance on standard input, the
    // document {"adapters": [...]}; with bNoneAllowed it may name no adapter.
    int LoadDocumentInstance(CommandSession& session, bool bNoneAllowed);

    // Reads the adapters of the file with the access given, each with its
    // request, as StartAdapterStates and ReadAdapterStates find them. Returns
    // EXIT_OK, or reports what could not be read, and a file of "*" alone on
    // a computer without adapters, and returns EXIT_NOT_READABLE. The keys
    // stay open, also after a failure, until CloseAdapterStates.
    int ReadStates(CommandSession& session, const CommandLine& line, KeyAccess access, AdapterStates* pStates) const;

    // The entries of the file, in its order, and what each asks, "*" filling
    // in the values an adapter's own entry leaves out.
    const DesiredFile& File() const { return m_file; }
    ValueRequest EntryRequest(std::size_t n) const { return ::EntryRequest(m_file, m_requests, n); }

private:
    // pszFile names the input in messages; pwszPath opens it.
    int Read(CommandSession& session, const char* pszFile, const char16_t* pwszPath, DesiredParser parse,
             bool bNoneAllowed);
    // Standard input, which must not be a console.
    int ReadStandardInput(CommandSession& session, DesiredParser parse, bool bNoneAllowed);
    int ConvertName(CommandSession& session, const char* pszFile, std::size_t n);

    bool m_bInstance = false;
    const char* m_pszInput = nullptr;  // the input as messages name it
    char* m_pchText = nullptr;
    DesiredFile m_file = {};
    ValueRequest m_requests[DESIRED_ENTRY_MAX];
    char* m_apszNames[DESIRED_ENTRY_MAX] = {};
};

#endif
