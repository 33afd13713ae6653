#include "console/command_line/command_session.h"

#include <cstdlib>
#include <cstring>

#include "console/command_line/exit_codes.h"
#include "console/forms/json_writer.h"
#include "registry/driver_registry.h"

namespace {

constexpr const char* ELEVATION_HINT = "changing it needs an elevated prompt";
constexpr const char* FOLDER_TEXT = "a folder, not a file";
constexpr const char* INTERRUPTED_TEXT = "interrupted (Ctrl-C, Ctrl-Break or the console window closed) ";

// The levels by their names, numbered as DscLevel.
constexpr char DSC_LEVEL_NAMES[][sizeof "error"] = {"error", "warn", "info", "debug", "trace"};
constexpr std::size_t DSC_LEVEL_COUNT = sizeof DSC_LEVEL_NAMES / sizeof DSC_LEVEL_NAMES[0];
constexpr const char* DSC_TRACE_VARIABLE = "DSC_TRACE_LEVEL";
// Room for the longest level's name; a longer value names none.
constexpr std::size_t DSC_LEVEL_NAME_SIZE = 8;

}  // namespace

CommandSession::~CommandSession()
{
    if (m_bDscErrors) {
        err.Flush();
        WriteDscLine(DscLevel::Error, m_pchDscErrors, m_nDscErrors);
    }
    std::free(m_pchDscErrors);
}

void CommandSession::WriteErrorsAsDscJson()
{
    err.WrapLines(false);
    err.Divert(*this);
    m_bDscErrors = true;
    char acLevel[DSC_LEVEL_NAME_SIZE];
    if (!platform.ReadEnvironment(DSC_TRACE_VARIABLE, acLevel, sizeof acLevel))
        return;
    // The engine's names, in any case, as it reads them itself.
    for (char* pch = acLevel; *pch != '\0'; ++pch)
        *pch = *pch >= 'A' && *pch <= 'Z' ? static_cast<char>(*pch - 'A' + 'a') : *pch;
    for (std::size_t n = 0; n < DSC_LEVEL_COUNT; ++n)
        if (std::strcmp(acLevel, DSC_LEVEL_NAMES[n]) == 0)
            m_dscTraced = static_cast<DscLevel>(n);
}

uint32_t CommandSession::Take(TextEncoding, const char* pch, std::size_t nBytes)
{
    if (m_nDscErrors + nBytes > m_nDscErrorsCapacity) {
        const std::size_t nCapacity = 2 * m_nDscErrorsCapacity + nBytes;
        char* pchGrown = static_cast<char*>(std::realloc(m_pchDscErrors, nCapacity));
        if (pchGrown == nullptr)
            return RESULT_NOT_ENOUGH_MEMORY;
        m_pchDscErrors = pchGrown;
        m_nDscErrorsCapacity = nCapacity;
    }
    for (std::size_t i = 0; i < nBytes; ++i)
        if (pch[i] != '\r')
            m_pchDscErrors[m_nDscErrors++] = pch[i] == '\n' ? ' ' : pch[i];
    return RESULT_SUCCESS;
}

void CommandSession::WriteDscLine(DscLevel level, const char* pch, std::size_t nBytes)
{
    if (nBytes == 0 || !TracesDsc(level))
        return;
    while (nBytes > 0 && pch[nBytes - 1] == ' ')
        --nBytes;
    Writer line(platform, OutputStream::Err);
    JsonWriter json(line, platform);
    json.BeginObject().Key(DSC_LEVEL_NAMES[static_cast<std::size_t>(level)]).String(pch, nBytes).EndObject().End();
}

Writer& CommandSession::Error()
{
    return m_bDscErrors ? err : err.Text(ERROR_LINE_START);
}

void CommandSession::EndWithCode(uint32_t lCode, const char* pszHint)
{
    char acText[SYSTEM_MESSAGE_SIZE] = "";
    platform.SystemMessage(lCode, acText);
    err.Text(": error ").Unsigned(lCode);
    if (acText[0] != '\0')
        err.Text(": ").Text(acText);
    if (pszHint != nullptr)
        err.Text(" (").Text(pszHint).Text(")");
    err.Line();
}

Writer& CommandSession::Notice()
{
    err.Flush();
    m_nNoticeStart = m_nDscErrors;
    return m_bDscErrors ? err : err.Text(ERROR_LINE_START);
}

void CommandSession::EndNotice(DscLevel level)
{
    if (!m_bDscErrors) {
        err.Line().Flush();
        return;
    }
    // Its own line now, not part of the error line written at the end.
    err.Flush();
    WriteDscLine(level, m_pchDscErrors + m_nNoticeStart, m_nDscErrors - m_nNoticeStart);
    m_nDscErrors = m_nNoticeStart;
}

int ReportFolder(CommandSession& session, const char* pszPath)
{
    session.Error().Text(pszPath).Text(" is ").Text(FOLDER_TEXT).Line();
    return EXIT_USAGE;
}

namespace {

// Takes the change lock: at once if it is free, else after saying that it
// waits, for as long as the line allows.
int TakeChangeLock(CommandSession& session, const CommandLine& line)
{
    session.platform.CatchInterrupts();
    ChangeLock lock = session.platform.TakeChangeLock(0);
    if (lock.state == LockState::TimedOut && line.lWaitSeconds != 0) {
        session.Notice().Text("waiting up to ").Unsigned(line.lWaitSeconds).Text(" s for another change to end");
        session.EndNotice();
        lock = session.platform.TakeChangeLock(line.lWaitSeconds);
    }
    if (lock.state == LockState::Interrupted) {
        session.Error().Text(INTERRUPTED_TEXT).Text("while waiting for another change to end; nothing was read or "
                                                    "written").Line();
        return EXIT_INTERRUPTED;
    }
    if (lock.state == LockState::TimedOut) {
        session.Error().Text("another change of the adapters is in progress on this computer; after waiting ")
            .Unsigned(line.lWaitSeconds).Text(" s for it nothing was read or written (--wait SECONDS waits longer)")
            .Line();
        return EXIT_CHANGE_IN_PROGRESS;
    }
    if (lock.state == LockState::Failed) {
        session.Error().Text("cannot take the lock that keeps changes apart (").Text(lock.pszCall).Text(")");
        session.EndWithCode(lock.lCode, lock.lCode == RESULT_ACCESS_DENIED ? ELEVATION_HINT : nullptr);
        return EXIT_OTHER_FAILURE;
    }
    if (lock.state == LockState::TakenOver) {
        session.Notice().Text("the last run to hold the lock that keeps changes apart ended without releasing it, "
                              "maybe halfway through its change; what it left is read afresh");
        session.EndNotice();
    }
    session.changeLock = CommandSession::ChangeLockUse::Held;
    return EXIT_OK;
}

}  // namespace

int ConnectRegistry(CommandSession& session, const CommandLine& line)
{
    if (session.changeLock == CommandSession::ChangeLockUse::Wanted) {
        const int nExit = TakeChangeLock(session, line);
        if (nExit != EXIT_OK)
            return nExit;
    }
    const uint32_t lReturnCode = session.platform.ConnectRegistry(line.pszComputer, &session.pRegistry);
    if (lReturnCode == RESULT_SUCCESS)
        return EXIT_OK;
    if (line.pszComputer == nullptr) {
        session.Error().Text("cannot reach this computer's registry");
        session.EndWithCode(lReturnCode);
        return EXIT_NOT_READABLE;
    }
    session.Error().Text("cannot reach the registry of \\\\").Text(line.pszComputer);
    session.EndWithCode(lReturnCode, "the Remote Registry service must be running there");
    return EXIT_NOT_READABLE;
}

int BeginChanges(CommandSession& session)
{
    if (session.platform.BeginChanges())
        return EXIT_OK;
    session.Error().Text(INTERRUPTED_TEXT).Text("before the first write; nothing was written").Line();
    return EXIT_INTERRUPTED;
}

uint32_t ReadBoundAdapter(RegistryAccess& registry, char* pcAdapter)
{
    RegKey hKey = NO_KEY;
    uint32_t lReturnCode = OpenLinkageKey(registry, KeyAccess::Query, hKey);
    if (lReturnCode != RESULT_SUCCESS)
        return lReturnCode;
    lReturnCode = ReadBindAdapter(registry, hKey, pcAdapter);
    CloseOpenKey(registry, hKey);
    return lReturnCode;
}

int OpenAdapterKey(CommandSession& session, const CommandLine& line, KeyAccess access,
                   AdapterKey* pKey)
{
    const int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    RegistryAccess& registry = *session.pRegistry;
    pKey->cAdapter = line.cAdapter;
    if (pKey->cAdapter == '\0') {
        const uint32_t lReturnCode = ReadBoundAdapter(registry, &pKey->cAdapter);
        if (lReturnCode != RESULT_SUCCESS) {
            session.Error().Text("cannot tell the adapter from \"Bind\" under ");
            WriteKeyName(session.err, LINKAGE_KEY_PATH);
            session.err.Text("; name one, as in -1");
            session.EndWithCode(lReturnCode);
            return EXIT_NOT_READABLE;
        }
    }
    CopyPathTemplate(pKey->acRegPath);
    PutAdapterChar(pKey->acRegPath, pKey->cAdapter);
    const uint32_t lReturnCode = OpenParametersKey(registry, access, pKey->hKey, pKey->acRegPath);
    if (lReturnCode == RESULT_SUCCESS)
        return EXIT_OK;
    return ReportOpenFailure(session, line, pKey->cAdapter, pKey->acRegPath, lReturnCode, access);
}

int ReportOpenFailure(CommandSession& session, const CommandLine& line, char cAdapter, const char* pszPath,
                      uint32_t lCode, KeyAccess access)
{
    if (lCode == RESULT_FILE_NOT_FOUND) {
        session.Error().Text("adapter ").Char(cAdapter).Text(" is not configured on ");
        if (line.pszComputer != nullptr)
            session.err.Text("\\\\").Text(line.pszComputer);
        else
            session.err.Text("this computer");
        session.err.Text(" (no key ");
        WriteKeyName(session.err, pszPath);
        session.err.Char(')');
        session.EndWithCode(lCode);
        return EXIT_NOT_READABLE;
    }
    session.Error().Text("cannot open ");
    WriteKeyName(session.err, pszPath);
    const bool bNeedsElevation = lCode == RESULT_ACCESS_DENIED && access != KeyAccess::Query;
    session.EndWithCode(lCode, bNeedsElevation ? ELEVATION_HINT : nullptr);
    return EXIT_NOT_READABLE;
}

int RunHoldingChangeLock(CommandSession& session, const CommandLine& line, CommandRun pfnRun)
{
    session.changeLock = CommandSession::ChangeLockUse::Wanted;
    const int nExit = pfnRun(line, session);
    const bool bHeld = session.changeLock == CommandSession::ChangeLockUse::Held;
    session.changeLock = CommandSession::ChangeLockUse::None;
    if (!bHeld)
        return nExit;
    const uint32_t lReturnCode = session.platform.ReleaseChangeLock();
    if (lReturnCode != RESULT_SUCCESS) {
        session.Error().Text("the command is done, but the lock that keeps changes apart could not be released; "
                             "it is released as vtnetctl ends");
        session.EndWithCode(lReturnCode);
    }
    return nExit;
}
