#ifndef VTNETCFG_CONSOLE_WINDOWS_WIN32_CONSOLE_PLATFORM_H
#define VTNETCFG_CONSOLE_WINDOWS_WIN32_CONSOLE_PLATFORM_H

#include "console/platform/console_platform.h"
#include "console/platform/console_text.h"
#include "record/win32_event_log.h"
#include "registry/win32_registry.h"

// The console tool's platform on Windows: the standard handles, the
// system's message table and code pages, the local or a remote registry.
class Win32ConsolePlatform final : public ConsolePlatform {
public:
    uint32_t Write(OutputStream stream, TextEncoding encoding, const char* pch, std::size_t nBytes) override;
    void SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE]) override;
    std::size_t AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                            std::size_t nCapacity) override;
    bool Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch, std::size_t nCapacity,
                     std::size_t* pnBytes) override;
    uint32_t AnsiCodePage() override;
    LeadByteTest LeadBytes() override { return m_registry.LeadBytes(); }
    CharacterTest Characters() override { return m_registry.Characters(); }
    void ComputerName(char (&acName)[COMPUTER_NAME_SIZE]) override;
    uint32_t ReadInput(const char16_t* pwszPath, char* pch, std::size_t nCapacity, std::size_t* pnBytes) override;
    uint32_t ConnectRegistry(const char* pszComputer, RegistryAccess** ppRegistry) override;
    bool ReadVersion(uint32_t (&alVersion)[3]) override;
    bool InputIsConsole() override;
    bool OutputIsConsole(OutputStream stream) override;
    bool ReadEnvironment(const char* pszName, char* pch, std::size_t nCapacity) override;
    ChangeLock TakeChangeLock(uint32_t lSeconds) override;
    uint32_t ReleaseChangeLock() override;
    void CatchInterrupts() override;
    bool BeginChanges() override;
    OutputFileResult OpenOutputFile(const char16_t* pwszPath) override;
    OutputFileResult CloseOutputFile(bool bKeep) override;
    bool IsFolder(const char16_t* pwszPath) override;
    void RecordEvent(const EventRecord& record) override { ReportWin32Event(record); }

private:
    // Text for a console window goes out as UTF-16, so that it shows as
    // stored whatever the console's code page.
    uint32_t WriteConsoleText(void* hConsole, ConsoleText& text, TextEncoding encoding, const char* pch,
                              std::size_t nBytes);

    Win32Registry m_registry;
    ConsoleText m_aText[2];  // per stream

    // The change lock's mutex, made with the security attributes given,
    // and the namespace it is in.
    ChangeLock OpenChangeLock(void* pSecurity);
    void CloseChangeLock();
    void* m_hBoundary = nullptr;
    void* m_hNamespace = nullptr;
    void* m_hChangeLock = nullptr;
    // Set by an interrupt that comes before the changes, as a wait for the
    // lock ends on it; nullptr when it could not be made.
    void* m_hInterrupted = nullptr;

    // The output file while it is written: its handle, its temporary name,
    // the name it is moved to and the earlier file's backup name, as the W
    // functions take them; or a device, written to as it is.
    void* m_hOutputFile = nullptr;
    wchar_t* m_pwszTemporaryPath = nullptr;
    wchar_t* m_pwszOutputPath = nullptr;
    wchar_t* m_pwszBackupPath = nullptr;
    bool m_bDevice = false;
    OutputFileResult PutInPlace();
    void ForgetOutputFile();
};

#endif
