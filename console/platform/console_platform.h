#ifndef VTNETCFG_CONSOLE_PLATFORM_CONSOLE_PLATFORM_H
#define VTNETCFG_CONSOLE_PLATFORM_CONSOLE_PLATFORM_H

#include <cstddef>
#include <cstdint>

#include "record/event_record.h"
#include "registry/registry_access.h"

enum class OutputStream {
    Out,
    Err,
    File,  // the output file, once open
};

// What a stream's bytes are: text in the ANSI code page, or a JSON document
// in UTF-8, whatever that code page.
enum class TextEncoding {
    Ansi,
    Utf8,
};

// Room for the system's text of one error code.
constexpr std::size_t SYSTEM_MESSAGE_SIZE = 256;

// How a wait for the change lock ended; a failure names the call and its code.
enum class LockState {
    Held,
    TakenOver,  // held: the run that held it before ended without releasing it
    TimedOut,
    Interrupted,  // an interrupt (CatchInterrupts) ended the wait
    Failed,
};
struct ChangeLock {
    LockState state;
    const char* pszCall;  // Failed: the system's function that failed
    uint32_t lCode;       // Failed: its code
};

// What a failed step of writing the output file left, for its message.
enum class OutputLeft {
    EarlierAsItWas,  // the earlier file of that name, unchanged
    NoFile,          // no file of that name, as there was none before
    NewKept,         // the earlier file unchanged, the new content kept as acKept
    EarlierMoved,    // the earlier file as acKept: the system moved it away, and it could not be moved back
};
// Room for the name of a file of the tool's own beside the output file, in
// ASCII, and its terminator.
constexpr std::size_t KEPT_NAME_SIZE = 32;
struct OutputFileResult {
    uint32_t lCode;  // RESULT_SUCCESS, or the code of the step that failed
    OutputLeft left;
    char acKept[KEPT_NAME_SIZE];  // NewKept, EarlierMoved: that file's name, in the output file's folder
};

// What the console tool needs of the platform, besides the registry itself.
class ConsolePlatform {
public:
    // Writes all the bytes, which are in the encoding given; returns
    // RESULT_SUCCESS, or the code of a failed or short write.
    virtual uint32_t Write(OutputStream stream, TextEncoding encoding, const char* pch, std::size_t nBytes) = 0;

    // The system's text for an error code, on one line, or the empty text.
    virtual void SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE]) = 0;

    // Text in the system's ANSI code page as UTF-16; returns the units
    // stored, at most nCapacity.
    virtual std::size_t AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                                    std::size_t nCapacity) = 0;

    // UTF-16 text in the system's ANSI code page, exactly: false when a
    // character has no form there of its own (no best fit, no default
    // character) or the bytes would not fit nCapacity. *pnBytes tells how
    // many were stored.
    virtual bool Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch, std::size_t nCapacity,
                             std::size_t* pnBytes) = 0;

    // The whole file, or standard input for "-", into pch; a file of more
    // than nCapacity bytes gives nCapacity of them, so that the caller can
    // tell it is too big. The path is any the system allows, a long one too.
    virtual uint32_t ReadInput(const char16_t* pwszPath, char* pch, std::size_t nCapacity,
                               std::size_t* pnBytes) = 0;

    // This computer's name, as the system gives it.
    virtual void ComputerName(char (&acName)[COMPUTER_NAME_SIZE]) = 0;

    // The lead bytes of the ANSI code page.
    virtual LeadByteTest LeadBytes() = 0;
    // Its characters, as its conversion takes them: a lead byte alone
    // does not make a pair with whatever follows it.
    virtual CharacterTest Characters() = 0;

    // The number of the system's ANSI code page, as messages name it.
    virtual uint32_t AnsiCodePage() = 0;

    // The registry of the named computer, or of this one for nullptr. On
    // success *ppRegistry stays valid for the rest of the run.
    virtual uint32_t ConnectRegistry(const char* pszComputer, RegistryAccess** ppRegistry) = 0;

    // The product version, major, minor and patch, as the program's version
    // resource holds it; false when there is none.
    virtual bool ReadVersion(uint32_t (&alVersion)[3]) = 0;

    // Whether standard input is a console window, which nothing was piped into.
    virtual bool InputIsConsole() = 0;
    // Whether the output stream is a console window, which people read: not
    // redirected to a file or a pipe.
    virtual bool OutputIsConsole(OutputStream stream) = 0;

    // The environment variable's value into pch; false when it is not set
    // or does not fit nCapacity with its terminator.
    virtual bool ReadEnvironment(const char* pszName, char* pch, std::size_t nCapacity) = 0;

    // Takes the machine-wide lock that keeps this tool's changes apart,
    // waiting up to lSeconds while another run holds it (0: not waiting at
    // all). No process without administrators' rights can hold it.
    virtual ChangeLock TakeChangeLock(uint32_t lSeconds) = 0;
    // Releases the lock TakeChangeLock took; returns RESULT_SUCCESS or the
    // code of the failed release.
    virtual uint32_t ReleaseChangeLock() = 0;

    // Ctrl-C, Ctrl-Break and the closing of the console window: from
    // CatchInterrupts on, none of them ends the run at once. One that comes
    // before BeginChanges ends a wait for the change lock and makes
    // BeginChanges refuse; one that comes after waits for the run to end, so
    // that its writes, or their put-backs, and its record are all made.
    virtual void CatchInterrupts() = 0;
    // Whether the run may start changing values: false when an interrupt
    // came since CatchInterrupts.
    virtual bool BeginChanges() = 0;

    // A file written whole or not at all, so that no reader ever finds it
    // half-written: OpenOutputFile creates a temporary file of a short name
    // of its own in the path's folder, which writes to OutputStream::File
    // fill; CloseOutputFile(true) flushes it and moves it over the path,
    // replacing an earlier file and keeping what it can of that file's
    // security and attributes; CloseOutputFile(false), or any step of it that
    // fails, removes it and leaves an earlier file as it was, but where the
    // system could not finish a replace it began (OutputLeft). A device's
    // name (NUL, \\.\NUL) is written to as it is.
    virtual OutputFileResult OpenOutputFile(const char16_t* pwszPath) = 0;
    virtual OutputFileResult CloseOutputFile(bool bKeep) = 0;

    // Whether the path names a folder, for a message that says so.
    virtual bool IsFolder(const char16_t* pwszPath) = 0;

    // Records the event in the Application log, with the process's command
    // line as its INSERT_COMMAND_LINE. Nothing comes back: a source that
    // cannot be opened or a report that fails is never a reason to refuse
    // or undo a change.
    virtual void RecordEvent(const EventRecord& record) = 0;

protected:
    ~ConsolePlatform() = default;
};

#endif
