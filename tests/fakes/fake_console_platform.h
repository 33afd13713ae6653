#ifndef VTNETCFG_TESTS_FAKES_FAKE_CONSOLE_PLATFORM_H
#define VTNETCFG_TESTS_FAKES_FAKE_CONSOLE_PLATFORM_H

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/platform/console_platform.h"
#include "tests/fakes/memory_registry.h"
#include "tests/fakes/recorded_event.h"

// The console tool's platform in memory: output is collected, the registry
// is a MemoryRegistry, and one computer name besides this one is reachable.
class FakeConsolePlatform final : public ConsolePlatform {
public:
    // The name under which the in-memory registry is reachable as a remote computer.
    static constexpr const char* REACHABLE_COMPUTER = "FLEET-07";
    static constexpr uint32_t UNREACHABLE_CODE = 53;
    static constexpr uint32_t LATIN_1_CODE_PAGE = 28591;

    MemoryRegistry registry;
    // What the tool is given as the registry: this one, or a wrapper around it.
    RegistryAccess* pServed = &registry;
    std::string strOut;
    std::string strErr;
    // What of each was written as UTF-8 documents.
    std::string strOutUtf8;
    std::string strErrUtf8;
    std::vector<std::string> connectedComputers;  // "" for this computer

    // Standard output fails with this code when it is set, as a full disk would.
    uint32_t lOutFailure = 0;
    uint32_t Write(OutputStream stream, TextEncoding encoding, const char* pch, std::size_t nBytes) override;
    // "message <code>." for every code.
    void SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE]) override;
    // The ANSI code page is Latin-1 here, each byte the code point of the
    // same number, unless a test makes it UTF-8 (UTF8_CODE_PAGE).
    uint32_t lAnsiCodePage = LATIN_1_CODE_PAGE;
    std::size_t AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                            std::size_t nCapacity) override;
    // Back again: under Latin-1 a unit above 0xFF has no form, under UTF-8 a
    // surrogate without its partner; neither is stored when it does not fit.
    bool Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch, std::size_t nCapacity,
                     std::size_t* pnBytes) override;
    uint32_t AnsiCodePage() override { return lAnsiCodePage; }
    LeadByteTest LeadBytes() override { return registry.isLeadByte; }
    CharacterTest Characters() override { return registry.Characters(); }
    static constexpr const char* COMPUTER_NAME = "THIS-PC";
    void ComputerName(char (&acName)[COMPUTER_NAME_SIZE]) override { std::strcpy(acName, COMPUTER_NAME); }
    // The files by name, in UTF-8; "-" is standard input. A folder's name
    // opens as a folder does on Windows: access denied.
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::size_t nInputReads = 0;  // calls of ReadInput so far
    uint32_t ReadInput(const char16_t* pwszPath, char* pch, std::size_t nCapacity, std::size_t* pnBytes) override;
    uint32_t ConnectRegistry(const char* pszComputer, RegistryAccess** ppRegistry) override;
    bool ReadVersion(uint32_t (&alVersion)[3]) override
    {
        alVersion[0] = 9;
        alVersion[1] = 8;
        alVersion[2] = 7;
        return true;
    }
    // Standard input is a console when set; files["-"] is what was piped in otherwise.
    bool bInputIsConsole = false;
    bool InputIsConsole() override { return bInputIsConsole; }
    bool bOutputIsConsole = false;  // standard output and error alike
    bool OutputIsConsole(OutputStream stream) override { return bOutputIsConsole && stream != OutputStream::File; }
    std::map<std::string, std::string> environment;
    bool ReadEnvironment(const char* pszName, char* pch, std::size_t nCapacity) override;

    // The change lock: what TakeChangeLock answers, unless another run holds
    // it at first, when a take that does not wait times out; and, for each
    // take and release, how far the input and the registry had got by then.
    ChangeLock lockAnswer = {LockState::Held, nullptr, 0};
    bool bLockBusy = false;
    uint32_t lReleaseCode = 0;
    struct LockEvent {
        bool bTaken;              // false: released
        uint32_t lSeconds;        // the wait asked for a take
        std::size_t nInputReads;  // inputs read before it
        std::size_t nOpens;       // keys opened or tried before it
        std::size_t nChanges;   // writes and deletions before it
        std::size_t nOpenKeys;  // keys still open at it
    };
    std::vector<LockEvent> lockEvents;
    ChangeLock TakeChangeLock(uint32_t lSeconds) override;
    uint32_t ReleaseChangeLock() override;

    // Interrupts, as the system delivers them: Interrupt() is one coming
    // now; one comes by itself while a take of the lock waits, or as soon as
    // the lock is taken, when interruptAt says so. Before CatchInterrupts an
    // interrupt would have ended the process: it is counted as such. One
    // before BeginChanges ends a wait and refuses the changes; one after is
    // left for the run's end.
    enum class InterruptAt { Never, LockWait, LockTaken };
    InterruptAt interruptAt = InterruptAt::Never;
    bool bCatchingInterrupts = false;
    bool bChanging = false;
    bool bInterrupted = false;
    std::size_t nUncaughtInterrupts = 0;
    void Interrupt();
    void CatchInterrupts() override { bCatchingInterrupts = true; }
    bool BeginChanges() override { return bChanging = !bInterrupted; }

    // The output file: its bytes wait beside the files until it is closed
    // to be kept. A step fails with its code when that is set; a name under
    // MISSING_FOLDER cannot be created, as in a folder that is not there.
    // A close that fails with 1176 keeps the new content as KEPT_NAME; one
    // with 1177 moves the earlier file to BACKUP_NAME, and back unless
    // bMoveBackFails.
    static constexpr const char* MISSING_FOLDER = "X:\\missing\\";
    static constexpr uint32_t PATH_NOT_FOUND_CODE = 3;
    uint32_t lOpenFailure = 0;
    uint32_t lFileWriteFailure = 0;
    uint32_t lCloseFailure = 0;
    static constexpr uint32_t UNABLE_TO_MOVE_REPLACEMENT = 1176;
    static constexpr uint32_t UNABLE_TO_MOVE_REPLACEMENT_2 = 1177;
    static constexpr const char* KEPT_NAME = "~new.tmp";
    static constexpr const char* BACKUP_NAME = "~earlier.bak";
    bool bMoveBackFails = false;
    std::string strOutputPath;     // "" when none is open
    std::string strOutputPending;  // what was written to it so far
    std::vector<std::string> outputCloses;  // "kept" or "removed", one per close
    OutputFileResult OpenOutputFile(const char16_t* pwszPath) override;
    OutputFileResult CloseOutputFile(bool bKeep) override;
    bool IsFolder(const char16_t* pwszPath) override { return folders.count(Utf8Path(pwszPath)) != 0; }

    std::vector<RecordedEvent> events;  // in the order recorded
    void RecordEvent(const EventRecord& record) override { events.emplace_back(record, registry.ChangesTried()); }

    static std::string Utf8Path(const char16_t* pwszPath);

private:
    void RecordLock(bool bTaken, uint32_t lSeconds);
};

// The outcome of one run of the tool.
struct ToolRun {
    int nExit;
    std::string strOut;
    std::string strErr;
};

// Runs vtnetctl with the arguments on the platform, collecting its output afresh.
ToolRun RunTool(FakeConsolePlatform& platform, const std::vector<std::string>& args);

// The same with the arguments as the system gives them, in UTF-16.
ToolRun RunToolWide(FakeConsolePlatform& platform, const std::vector<std::u16string>& args);

#endif
