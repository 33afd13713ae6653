#include "console/windows/win32_console_platform.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// The numbers of the fixed part of the program's own version resource.
const VS_FIXEDFILEINFO* FixedVersionInfo()
{
    HRSRC hResource = FindResourceA(nullptr, MAKEINTRESOURCEA(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL hLoaded = hResource != nullptr ? LoadResource(nullptr, hResource) : nullptr;
    const auto* pbData = static_cast<const unsigned char*>(hLoaded != nullptr ? LockResource(hLoaded) : nullptr);
    if (pbData == nullptr)
        return nullptr;
    const DWORD cbData = SizeofResource(nullptr, hResource);
    // The fixed part follows the root's key, DWORD-aligned; find it by its signature.
    for (DWORD off = 0; off + sizeof(VS_FIXEDFILEINFO) <= cbData; off += 4) {
        DWORD dwSignature;
        std::memcpy(&dwSignature, pbData + off, sizeof dwSignature);
        if (dwSignature == 0xFEEF04BDu)
            return reinterpret_cast<const VS_FIXEDFILEINFO*>(pbData + off);
    }
    return nullptr;
}

}  // namespace

namespace {

// The code of the call that just failed, or this one when it left none.
uint32_t LastErrorOr(uint32_t lFallback)
{
    return GetLastError() != ERROR_SUCCESS ? GetLastError() : lFallback;
}

// The code of a write that did not take all it was given.
uint32_t WriteResult(BOOL bWritten, DWORD dwWritten, std::size_t nWanted)
{
    if (!bWritten)
        return LastErrorOr(ERROR_WRITE_FAULT);
    return dwWritten == nWanted ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace

namespace {

// The longest path the W functions take, with its terminator.
constexpr DWORD LONG_PATH_UNITS = 32768;
constexpr wchar_t LONG_PATH_PREFIX[] = L"\\\\?\\";
constexpr wchar_t LONG_UNC_PREFIX[] = L"\\\\?\\UNC";
constexpr wchar_t DEVICE_PATH_PREFIX[] = L"\\\\.\\";
// The longest path that needs no prefix: MAX_PATH, less the room a folder's
// path must leave for a file name in it.
constexpr DWORD SHORT_PATH_MAX = MAX_PATH - 12;

bool StartsWith(const wchar_t* pwsz, const wchar_t* pwszStart)
{
    while (*pwszStart != L'\0' && *pwsz == *pwszStart) {
        ++pwsz;
        ++pwszStart;
    }
    return *pwszStart == L'\0';
}

// The path, with the suffix, as the W functions take it whatever its length:
// made absolute, as the \\?\ prefix needs, and from SHORT_PATH_MAX on given
// that prefix, which lifts the MAX_PATH limit on every Windows; a shorter path
// keeps the usual form, so that its meaning does not change. A path that has
// a prefix already is taken as it is. The caller frees *ppwszPath.
uint32_t SystemPath(const char16_t* pwszGiven, const wchar_t* pwszSuffix, wchar_t** ppwszPath)
{
    const auto* pwszPath = reinterpret_cast<const wchar_t*>(pwszGiven);
    const auto nSuffix = static_cast<DWORD>(lstrlenW(pwszSuffix));
    auto* pwszFull = static_cast<wchar_t*>(std::malloc((LONG_PATH_UNITS + nSuffix) * sizeof(wchar_t)));
    *ppwszPath = static_cast<wchar_t*>(
        std::malloc((sizeof LONG_UNC_PREFIX / sizeof(wchar_t) + LONG_PATH_UNITS + nSuffix) * sizeof(wchar_t)));
    uint32_t lReturnCode = ERROR_NOT_ENOUGH_MEMORY;
    if (pwszFull != nullptr && *ppwszPath != nullptr) {
        const bool bPrefixed = StartsWith(pwszPath, LONG_PATH_PREFIX) || StartsWith(pwszPath, DEVICE_PATH_PREFIX);
        const DWORD nFull = bPrefixed ? static_cast<DWORD>(lstrlenW(pwszPath))
                                      : GetFullPathNameW(pwszPath, LONG_PATH_UNITS, pwszFull, nullptr);
        lReturnCode = nFull == 0 ? GetLastError() : nFull >= LONG_PATH_UNITS ? ERROR_FILENAME_EXCED_RANGE : ERROR_SUCCESS;
        if (lReturnCode == ERROR_SUCCESS) {
            if (bPrefixed)
                lstrcpyW(pwszFull, pwszPath);
            lstrcatW(pwszFull, pwszSuffix);
            const bool bLong = !bPrefixed && nFull + nSuffix >= SHORT_PATH_MAX;
            // \\server\share becomes \\?\UNC\server\share.
            const bool bUnc = StartsWith(pwszFull, L"\\\\");
            lstrcpyW(*ppwszPath, !bLong ? L"" : bUnc ? LONG_UNC_PREFIX : LONG_PATH_PREFIX);
            lstrcatW(*ppwszPath, bLong && bUnc ? pwszFull + 1 : pwszFull);
        }
    }
    std::free(pwszFull);
    if (lReturnCode != ERROR_SUCCESS) {
        std::free(*ppwszPath);
        *ppwszPath = nullptr;
    }
    return lReturnCode;
}

}  // namespace

uint32_t Win32ConsolePlatform::Write(OutputStream stream, TextEncoding encoding, const char* pch, std::size_t nBytes)
{
    if (stream == OutputStream::File) {
        if (m_hOutputFile == nullptr)
            return ERROR_INVALID_HANDLE;
        DWORD dwWritten = 0;
        const BOOL bWritten = WriteFile(m_hOutputFile, pch, static_cast<DWORD>(nBytes), &dwWritten, nullptr);
        return WriteResult(bWritten, dwWritten, nBytes);
    }
    HANDLE hOutput = GetStdHandle(stream == OutputStream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD dwMode = 0;
    if (GetConsoleMode(hOutput, &dwMode))
        return WriteConsoleText(hOutput, m_aText[stream == OutputStream::Out ? 0 : 1], encoding, pch, nBytes);
    // Redirected: the bytes as they are.
    DWORD dwWritten = 0;
    const BOOL bWritten = WriteFile(hOutput, pch, static_cast<DWORD>(nBytes), &dwWritten, nullptr);
    return WriteResult(bWritten, dwWritten, nBytes);
}

uint32_t Win32ConsolePlatform::WriteConsoleText(void* hConsole, ConsoleText& text, TextEncoding encoding,
                                                const char* pch, std::size_t nBytes)
{
    text.Start(encoding, pch, nBytes, GetACP(), LeadBytes());
    char acRun[CONSOLE_RUN_SIZE];
    std::size_t nRun = 0;
    uint32_t lCodePage = 0;
    while (text.Next(acRun, &nRun, &lCodePage)) {
        // Bytes that are no text in their code page fail the write, rather
        // than show as something else.
        wchar_t awchRun[CONSOLE_RUN_SIZE];
        const int nUnits = MultiByteToWideChar(lCodePage, MB_ERR_INVALID_CHARS, acRun, static_cast<int>(nRun),
                                               awchRun, static_cast<int>(CONSOLE_RUN_SIZE));
        if (nUnits <= 0)
            return LastErrorOr(ERROR_NO_UNICODE_TRANSLATION);
        DWORD dwWritten = 0;
        const BOOL bWritten = WriteConsoleW(hConsole, awchRun, static_cast<DWORD>(nUnits), &dwWritten, nullptr);
        const uint32_t lReturnCode = WriteResult(bWritten, dwWritten, static_cast<std::size_t>(nUnits));
        if (lReturnCode != ERROR_SUCCESS)
            return lReturnCode;
    }
    return ERROR_SUCCESS;
}

void Win32ConsolePlatform::SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE])
{
    DWORD dwLength = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                        FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                    nullptr, lCode, 0, acText, sizeof acText, nullptr);
    // One line: no trailing blanks or line breaks.
    while (dwLength > 0 && static_cast<unsigned char>(acText[dwLength - 1]) <= ' ')
        --dwLength;
    acText[dwLength] = '\0';
}

std::size_t Win32ConsolePlatform::AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                                              std::size_t nCapacity)
{
    if (nBytes == 0)
        return 0;
    const int nUnits = MultiByteToWideChar(CP_ACP, 0, pch, static_cast<int>(nBytes),
                                           reinterpret_cast<wchar_t*>(pwch), static_cast<int>(nCapacity));
    return nUnits > 0 ? static_cast<std::size_t>(nUnits) : 0;
}

bool Win32ConsolePlatform::Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch,
                                       std::size_t nCapacity, std::size_t* pnBytes)
{
    *pnBytes = 0;
    if (nUnits == 0)
        return true;
    // UTF-8 holds every character, and takes neither the best-fit flag nor
    // the question; only a surrogate without its partner has no form there.
    const bool bUtf8 = GetACP() == CP_UTF8;
    BOOL bUsedDefault = FALSE;
    const int nBytes = WideCharToMultiByte(CP_ACP, bUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS,
                                           reinterpret_cast<const wchar_t*>(pwch), static_cast<int>(nUnits), pch,
                                           static_cast<int>(nCapacity), nullptr, bUtf8 ? nullptr : &bUsedDefault);
    if (nBytes <= 0 || bUsedDefault)
        return false;
    *pnBytes = static_cast<std::size_t>(nBytes);
    return true;
}

namespace {

// The most one ReadFile of an input asks for.
constexpr std::size_t READ_PIECE_BYTES = 64 * 1024;

}  // namespace

uint32_t Win32ConsolePlatform::ReadInput(const char16_t* pwszPath, char* pch, std::size_t nCapacity,
                                         std::size_t* pnBytes)
{
    *pnBytes = 0;
    const bool bStandardInput = pwszPath[0] == u'-' && pwszPath[1] == u'\0';
    HANDLE hInput = INVALID_HANDLE_VALUE;
    if (bStandardInput) {
        hInput = GetStdHandle(STD_INPUT_HANDLE);
    } else {
        wchar_t* pwszSystemPath = nullptr;
        const uint32_t lPathCode = SystemPath(pwszPath, L"", &pwszSystemPath);
        if (lPathCode != ERROR_SUCCESS)
            return lPathCode;
        hInput = CreateFileW(pwszSystemPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD dwOpenCode = GetLastError();
        std::free(pwszSystemPath);
        SetLastError(dwOpenCode);
    }
    if (hInput == INVALID_HANDLE_VALUE || hInput == nullptr)
        return bStandardInput ? ERROR_INVALID_HANDLE : GetLastError();
    uint32_t lReturnCode = ERROR_SUCCESS;
    while (*pnBytes < nCapacity) {
        DWORD dwRead = 0;
        // In pieces: Wine makes a read into a buffer of megabytes cost
        // milliseconds more, however little the file holds.
        const std::size_t nAsk = nCapacity - *pnBytes < READ_PIECE_BYTES ? nCapacity - *pnBytes : READ_PIECE_BYTES;
        if (!ReadFile(hInput, pch + *pnBytes, static_cast<DWORD>(nAsk), &dwRead, nullptr)) {
            // A pipe whose writer is done ends so.
            lReturnCode = GetLastError() == ERROR_BROKEN_PIPE ? ERROR_SUCCESS : GetLastError();
            break;
        }
        if (dwRead == 0)
            break;
        *pnBytes += dwRead;
    }
    if (!bStandardInput)
        CloseHandle(hInput);
    return lReturnCode;
}

void Win32ConsolePlatform::ComputerName(char (&acName)[COMPUTER_NAME_SIZE])
{
    DWORD cchName = sizeof acName;
    if (!GetComputerNameExA(ComputerNameDnsHostname, acName, &cchName))
        acName[0] = '\0';
}

uint32_t Win32ConsolePlatform::AnsiCodePage()
{
    return GetACP();
}

namespace {

// A lead byte is a character with the byte after it only where the code
// page's conversion takes the two as one.
std::size_t AnsiCharacterBytes(const char* psz)
{
    if (!IsDBCSLeadByte(static_cast<BYTE>(psz[0])))
        return 1;
    wchar_t wch = L'\0';
    return psz[1] != '\0' && MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, psz, 2, &wch, 1) == 1 ? 2 : 0;
}

}  // namespace

CharacterTest Win32ConsolePlatform::Characters()
{
    return AnsiCharacterBytes;
}

uint32_t Win32ConsolePlatform::ConnectRegistry(const char* pszComputer, RegistryAccess** ppRegistry)
{
    if (pszComputer != nullptr) {
        char acComputer[2 + COMPUTER_NAME_SIZE] = "\\\\";
        std::strncat(acComputer, pszComputer, sizeof acComputer - 3);
        const uint32_t lReturnCode = m_registry.Connect(acComputer);
        if (lReturnCode != ERROR_SUCCESS)
            return lReturnCode;
    }
    *ppRegistry = &m_registry;
    return ERROR_SUCCESS;
}

bool Win32ConsolePlatform::ReadVersion(uint32_t (&alVersion)[3])
{
    const VS_FIXEDFILEINFO* pInfo = FixedVersionInfo();
    if (pInfo == nullptr)
        return false;
    alVersion[0] = HIWORD(pInfo->dwFileVersionMS);
    alVersion[1] = LOWORD(pInfo->dwFileVersionMS);
    alVersion[2] = HIWORD(pInfo->dwFileVersionLS);
    return true;
}

bool Win32ConsolePlatform::InputIsConsole()
{
    // A character device that is no console, such as NUL, is input all the same.
    HANDLE hInput = GetStdHandle(STD_INPUT_HANDLE);
    DWORD dwMode = 0;
    return GetFileType(hInput) == FILE_TYPE_CHAR && GetConsoleMode(hInput, &dwMode);
}

bool Win32ConsolePlatform::ReadEnvironment(const char* pszName, char* pch, std::size_t nCapacity)
{
    const DWORD dwLength = GetEnvironmentVariableA(pszName, pch, static_cast<DWORD>(nCapacity));
    return dwLength != 0 && dwLength < nCapacity;
}

namespace {

// The temporary file's name, beside the output file so that the move that
// puts it in place stays on one volume and is a rename. It is short whatever
// the output file's own name, so that a name as long as the system allows
// still leaves it room: the process's number and an attempt's, as digits.
constexpr wchar_t TEMPORARY_NAME[] = L"~vtnetctl-00000000-00.tmp";
constexpr std::size_t TEMPORARY_NAME_UNITS = sizeof TEMPORARY_NAME / sizeof(wchar_t) - 1;
constexpr std::size_t PROCESS_DIGITS_AT = 10;
constexpr int PROCESS_DIGITS = 8;
constexpr std::size_t ATTEMPT_DIGITS_AT = 19;
constexpr int ATTEMPT_DIGITS = 2;
// A name already there, left by a run that was ended or made by anyone, is
// passed over for the next attempt's.
constexpr DWORD TEMPORARY_NAME_ATTEMPTS = 256;

void PutHexDigits(wchar_t* pwch, DWORD dwValue, int nDigits)
{
    for (int n = nDigits - 1; n >= 0; --n, dwValue >>= 4)
        pwch[n] = L"0123456789abcdef"[dwValue & 0xFu];
}

// The temporary file's path, in the folder of the output file's path as the
// W functions take it.
uint32_t TemporaryPath(const wchar_t* pwszOutputPath, wchar_t** ppwszPath)
{
    const wchar_t* pwchLast = pwszOutputPath;
    for (const wchar_t* pwch = pwszOutputPath; *pwch != L'\0'; ++pwch)
        if (*pwch == L'\\')
            pwchLast = pwch + 1;
    const auto nFolder = static_cast<std::size_t>(pwchLast - pwszOutputPath);
    auto* pwszGiven = static_cast<wchar_t*>(std::malloc((nFolder + TEMPORARY_NAME_UNITS + 1) * sizeof(wchar_t)));
    if (pwszGiven == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    std::memcpy(pwszGiven, pwszOutputPath, nFolder * sizeof(wchar_t));
    lstrcpyW(pwszGiven + nFolder, TEMPORARY_NAME);
    // Given the \\?\ prefix if the name makes the path too long without it.
    const uint32_t lReturnCode = SystemPath(reinterpret_cast<const char16_t*>(pwszGiven), L"", ppwszPath);
    std::free(pwszGiven);
    return lReturnCode;
}

// A path of the device namespace with no folder in it names a device, NUL
// or COM1, which GetFullPathNameW makes of those names too: there is no
// folder to put a temporary file in, and nothing to replace.
bool IsDevicePath(const wchar_t* pwszPath)
{
    if (!StartsWith(pwszPath, DEVICE_PATH_PREFIX))
        return false;
    for (pwszPath += sizeof DEVICE_PATH_PREFIX / sizeof(wchar_t) - 1; *pwszPath != L'\0'; ++pwszPath)
        if (*pwszPath == L'\\')
            return false;
    return true;
}

// The backup file's name, which the temporary file's gives: the same but
// its extension.
constexpr wchar_t BACKUP_EXTENSION[] = L"bak";
constexpr std::size_t EXTENSION_UNITS = sizeof BACKUP_EXTENSION / sizeof(wchar_t) - 1;

wchar_t* BackupPath(const wchar_t* pwszTemporaryPath)
{
    const auto nUnits = static_cast<std::size_t>(lstrlenW(pwszTemporaryPath));
    auto* pwszBackup = static_cast<wchar_t*>(std::malloc((nUnits + 1) * sizeof(wchar_t)));
    if (pwszBackup != nullptr) {
        lstrcpyW(pwszBackup, pwszTemporaryPath);
        lstrcpyW(pwszBackup + nUnits - EXTENSION_UNITS, BACKUP_EXTENSION);
    }
    return pwszBackup;
}

bool Exists(const wchar_t* pwszPath)
{
    return GetFileAttributesW(pwszPath) != INVALID_FILE_ATTRIBUTES;
}

static_assert(TEMPORARY_NAME_UNITS < KEPT_NAME_SIZE, "a kept file's name fits with its terminator");

// A failure that left a file of the tool's own, named by its ASCII name.
OutputFileResult Kept(DWORD dwCode, OutputLeft left, const wchar_t* pwszPath)
{
    OutputFileResult result = {dwCode, left, {}};
    const wchar_t* pwszName = pwszPath + lstrlenW(pwszPath) - TEMPORARY_NAME_UNITS;
    for (std::size_t n = 0; n < TEMPORARY_NAME_UNITS; ++n)
        result.acKept[n] = static_cast<char>(pwszName[n]);
    return result;
}

}  // namespace

// Puts the finished file in place of the output file. ReplaceFileW gives it
// what the earlier file had of its own: its security, attributes and
// creation time, as an administrator may have set them. It is given a backup
// name, so that where it fails halfway the earlier file is still there to
// be found: with 1176 under its own name, the new content under the
// temporary one, which is kept for the message to name; with 1177 under the
// backup name, from which it is moved back. The move is for where there is
// no earlier file.
OutputFileResult Win32ConsolePlatform::PutInPlace()
{
    if (ReplaceFileW(m_pwszOutputPath, m_pwszTemporaryPath, m_pwszBackupPath,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
        DeleteFileW(m_pwszBackupPath);
        return {ERROR_SUCCESS, OutputLeft::EarlierAsItWas, {}};
    }
    const DWORD dwCode = GetLastError();
    if (dwCode == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
        return Kept(dwCode, OutputLeft::NewKept, m_pwszTemporaryPath);
    if (dwCode == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return MoveFileExW(m_pwszBackupPath, m_pwszOutputPath, MOVEFILE_WRITE_THROUGH)
                   ? OutputFileResult{dwCode, OutputLeft::EarlierAsItWas, {}}
                   : Kept(dwCode, OutputLeft::EarlierMoved, m_pwszBackupPath);
    if (dwCode != ERROR_FILE_NOT_FOUND)
        return {dwCode, OutputLeft::EarlierAsItWas, {}};
    // No earlier file: one that has come since is not replaced.
    if (MoveFileExW(m_pwszTemporaryPath, m_pwszOutputPath, MOVEFILE_WRITE_THROUGH))
        return {ERROR_SUCCESS, OutputLeft::NoFile, {}};
    const DWORD dwMoveCode = GetLastError();
    return {dwMoveCode, Exists(m_pwszOutputPath) ? OutputLeft::EarlierAsItWas : OutputLeft::NoFile, {}};
}

void Win32ConsolePlatform::ForgetOutputFile()
{
    std::free(m_pwszOutputPath);
    std::free(m_pwszTemporaryPath);
    std::free(m_pwszBackupPath);
    m_pwszOutputPath = m_pwszTemporaryPath = m_pwszBackupPath = nullptr;
}

OutputFileResult Win32ConsolePlatform::OpenOutputFile(const char16_t* pwszPath)
{
    uint32_t lReturnCode = SystemPath(pwszPath, L"", &m_pwszOutputPath);
    HANDLE hFile = INVALID_HANDLE_VALUE;
    m_bDevice = lReturnCode == ERROR_SUCCESS && IsDevicePath(m_pwszOutputPath);
    if (m_bDevice) {
        hFile = CreateFileW(m_pwszOutputPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        lReturnCode = hFile == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    } else if (lReturnCode == ERROR_SUCCESS) {
        lReturnCode = TemporaryPath(m_pwszOutputPath, &m_pwszTemporaryPath);
    }
    if (!m_bDevice && lReturnCode == ERROR_SUCCESS) {
        m_pwszBackupPath = BackupPath(m_pwszTemporaryPath);
        lReturnCode = m_pwszBackupPath != nullptr ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!m_bDevice && lReturnCode == ERROR_SUCCESS) {
        wchar_t* pwszName = m_pwszTemporaryPath + lstrlenW(m_pwszTemporaryPath) - TEMPORARY_NAME_UNITS;
        wchar_t* pwszBackupName = m_pwszBackupPath + lstrlenW(m_pwszBackupPath) - TEMPORARY_NAME_UNITS;
        PutHexDigits(pwszName + PROCESS_DIGITS_AT, GetCurrentProcessId(), PROCESS_DIGITS);
        PutHexDigits(pwszBackupName + PROCESS_DIGITS_AT, GetCurrentProcessId(), PROCESS_DIGITS);
        for (DWORD n = 0; n < TEMPORARY_NAME_ATTEMPTS && hFile == INVALID_HANDLE_VALUE; ++n) {
            PutHexDigits(pwszName + ATTEMPT_DIGITS_AT, n, ATTEMPT_DIGITS);
            PutHexDigits(pwszBackupName + ATTEMPT_DIGITS_AT, n, ATTEMPT_DIGITS);
            // Both names are this run's own: a backup name already there
            // passes the attempt over as a temporary one does.
            const bool bBackupTaken = Exists(m_pwszBackupPath);
            hFile = bBackupTaken ? INVALID_HANDLE_VALUE
                                 : CreateFileW(m_pwszTemporaryPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr);
            lReturnCode = hFile != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : bBackupTaken ? ERROR_FILE_EXISTS : GetLastError();
            if (lReturnCode != ERROR_FILE_EXISTS && lReturnCode != ERROR_ALREADY_EXISTS)
                break;
        }
    }
    // A device is no earlier file.
    const OutputLeft left = !m_bDevice && m_pwszOutputPath != nullptr && Exists(m_pwszOutputPath)
                                ? OutputLeft::EarlierAsItWas
                                : OutputLeft::NoFile;
    if (lReturnCode != ERROR_SUCCESS) {
        ForgetOutputFile();
        return {lReturnCode, left, {}};
    }
    m_hOutputFile = hFile;
    return {ERROR_SUCCESS, left, {}};
}

OutputFileResult Win32ConsolePlatform::CloseOutputFile(bool bKeep)
{
    OutputFileResult result = {ERROR_SUCCESS, OutputLeft::NoFile, {}};
    // A device keeps what was written to it, whatever comes after.
    if (bKeep && !m_bDevice && !FlushFileBuffers(m_hOutputFile))
        result.lCode = GetLastError();
    if (!CloseHandle(m_hOutputFile) && result.lCode == ERROR_SUCCESS)
        result.lCode = GetLastError();
    m_hOutputFile = nullptr;
    if (!m_bDevice && bKeep && result.lCode == ERROR_SUCCESS)
        result = PutInPlace();
    else if (!m_bDevice)
        result.left = Exists(m_pwszOutputPath) ? OutputLeft::EarlierAsItWas : OutputLeft::NoFile;
    if (!m_bDevice && (!bKeep || result.lCode != ERROR_SUCCESS) && result.left != OutputLeft::NewKept)
        DeleteFileW(m_pwszTemporaryPath);
    ForgetOutputFile();
    return result;
}

bool Win32ConsolePlatform::IsFolder(const char16_t* pwszPath)
{
    wchar_t* pwszSystemPath = nullptr;
    if (SystemPath(pwszPath, L"", &pwszSystemPath) != ERROR_SUCCESS)
        return false;
    const DWORD dwAttributes = GetFileAttributesW(pwszSystemPath);
    std::free(pwszSystemPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
