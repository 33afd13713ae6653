#ifndef VTNETCFG_CONSOLE_COMMAND_LINE_COMMAND_SESSION_H
#define VTNETCFG_CONSOLE_COMMAND_LINE_COMMAND_SESSION_H

#include <cstdint>

#include "console/command_line/command_line.h"
#include "console/forms/value_forms.h"
#include "console/platform/console_platform.h"
#include "console/platform/output.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// The levels of DSC's lines on standard error, most severe first, as the
// engine names them in their one member and in DSC_TRACE_LEVEL.
enum class DscLevel { Error, Warn, Info, Debug, Trace };

// One run of the tool: its output streams, and the registry it works on
// once connected. Its errors are the tool's text lines, fitted to a
// console's width where they go to one, or DSC's JSON lines:
// what is written to err gathered as the engine shows it, one text joined
// by spaces, and written as a line of its level.
class CommandSession final : private TextSink {
public:
    explicit CommandSession(ConsolePlatform& platform)
        : platform(platform), out(platform, OutputStream::Out), err(platform, OutputStream::Err)
    {
        err.WrapLines(platform.OutputIsConsole(OutputStream::Err));
    }
    // Writes DSC's error line, if the errors take that form.
    ~CommandSession();

    // The errors from here on are written as DSC's one JSON line,
    // {"error": "..."}, when the session ends. Lines of the levels that
    // DSC_TRACE_LEVEL names, and of those above it, are written; of warn
    // and above when it is not set, as the engine's own default.
    void WriteErrorsAsDscJson();
    // Whether DSC's lines of the level are written: the text of a line may
    // be left unmade when not.
    bool TracesDsc(DscLevel level) const { return level <= m_dscTraced; }

    // Starts an error line: with the program's name, in text lines.
    Writer& Error();
    // Ends an error line with the code, the system's text for it and the
    // hint, if any.
    void EndWithCode(uint32_t lCode, const char* pszHint = nullptr);

    // Starts a line that tells what the run meets on its way, such as a wait,
    // or what it did: a text line, or DSC's JSON line of the level,
    // {"warn": "..."} say, which the engine shows while the run goes on.
    // EndNotice writes it out at once, under DSC when its level is traced.
    Writer& Notice();
    void EndNotice(DscLevel level = DscLevel::Warn);

    ConsolePlatform& platform;
    Writer out;
    Writer err;
    RegistryAccess* pRegistry = nullptr;
    // A run that changes values wants the change lock; it is taken as the
    // run connects to the registry, once its input is read.
    enum class ChangeLockUse { None, Wanted, Held };
    ChangeLockUse changeLock = ChangeLockUse::None;

private:
    uint32_t Take(TextEncoding encoding, const char* pch, std::size_t nBytes) override;
    // DSC's JSON line {"<level>": "<the text, without trailing blanks>"},
    // when the level is traced.
    void WriteDscLine(DscLevel level, const char* pch, std::size_t nBytes);

    bool m_bDscErrors = false;
    DscLevel m_dscTraced = DscLevel::Warn;
    std::size_t m_nNoticeStart = 0;  // where the notice's text starts among the gathered bytes
    char* m_pchDscErrors = nullptr;
    std::size_t m_nDscErrors = 0;
    std::size_t m_nDscErrorsCapacity = 0;
};

// Reports a path that names a folder where a file is wanted, which the
// system refuses to open with "access denied". Returns EXIT_USAGE.
int ReportFolder(CommandSession& session, const char* pszPath);

// Connects to the command line's computer, having first taken the change
// lock when the run wants it. Returns EXIT_OK, or reports and returns the
// exit code.
int ConnectRegistry(CommandSession& session, const CommandLine& line);

// An adapter's Parameters key, opened for one command.
struct AdapterKey {
    char cAdapter = '\0';
    RegPath acRegPath = {};
    RegKey hKey = NO_KEY;
};

// Connects, settles the adapter (the one named, or the one "Bind" names)
// and opens its Parameters key with the access given, never creating it.
// Returns EXIT_OK, or reports and returns the exit code.
int OpenAdapterKey(CommandSession& session, const CommandLine& line, KeyAccess access,
                   AdapterKey* pKey);

// Reports a key that did not open: a missing one as an adapter not
// configured there. Returns EXIT_NOT_READABLE.
int ReportOpenFailure(CommandSession& session, const CommandLine& line, char cAdapter, const char* pszPath,
                      uint32_t lCode, KeyAccess access);

using CommandRun = int (*)(const CommandLine& line, CommandSession& session);

// Runs a command that changes values while holding the change lock, from
// before its first read of the registry to after its last write or restore,
// so that no other run's change comes between what it reads and what it
// writes. The lock is taken once the command's input is read and parsed, so
// that a bad file fails at once and a run that awaits its input holds up no
// other. A wait for it is told once; a lock whose holder ended without
// releasing it is taken over and said to be. When the lock is not to be had
// in the line's wait, reports it and returns its exit code, having read and
// written nothing of the registry; so it does when an interrupt ends the wait.
int RunHoldingChangeLock(CommandSession& session, const CommandLine& line, CommandRun pfnRun);

// Called by a run holding the change lock just before its first write: from
// here on an interrupt waits for the run to end, so that no change is left
// half made. Returns EXIT_OK, or, after an interrupt that came before,
// reports it and returns EXIT_INTERRUPTED: nothing is to be written.
int BeginChanges(CommandSession& session);

// The adapter "Bind" names, read through a key opened only to query.
uint32_t ReadBoundAdapter(RegistryAccess& registry, char* pcAdapter);

#endif
