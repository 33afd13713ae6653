#include "tests/fakes/fake_console_platform.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "console/commands/vtnetctl.h"
#include "console/platform/ansi_text.h"
#include "console/platform/console_text.h"

namespace {

// The text in UTF-8; false for a surrogate without its partner, which UTF-8
// cannot carry.
bool AppendUtf8(const char16_t* pwch, std::size_t nUnits, std::string* pstr)
{
    static const unsigned char LEAD_BITS[] = {0x00, 0xC0, 0xE0, 0xF0};
    for (std::size_t i = 0; i < nUnits; ++i) {
        uint32_t lCode = pwch[i];
        if (lCode >= 0xD800 && lCode < 0xE000) {
            if (lCode >= 0xDC00 || i + 1 == nUnits || pwch[i + 1] < 0xDC00 || pwch[i + 1] >= 0xE000)
                return false;
            lCode = 0x10000 + ((lCode - 0xD800) << 10) + (pwch[++i] - 0xDC00u);
        }
        const int nTrail = lCode < 0x80 ? 0 : lCode < 0x800 ? 1 : lCode < 0x10000 ? 2 : 3;
        pstr->push_back(static_cast<char>(LEAD_BITS[nTrail] | lCode >> (6 * nTrail)));
        for (int n = nTrail - 1; n >= 0; --n)
            pstr->push_back(static_cast<char>(0x80 | (lCode >> (6 * n) & 0x3F)));
    }
    return true;
}

}  // namespace

uint32_t FakeConsolePlatform::Write(OutputStream stream, TextEncoding encoding, const char* pch, std::size_t nBytes)
{
    if (stream == OutputStream::File) {
        if (strOutputPath.empty())
            return RESULT_INVALID_HANDLE;
        if (lFileWriteFailure != 0)
            return lFileWriteFailure;
        strOutputPending.append(pch, nBytes);
        return RESULT_SUCCESS;
    }
    if (stream == OutputStream::Out && lOutFailure != 0)
        return lOutFailure;
    (stream == OutputStream::Err ? strErr : strOut).append(pch, nBytes);
    if (encoding == TextEncoding::Utf8)
        (stream == OutputStream::Err ? strErrUtf8 : strOutUtf8).append(pch, nBytes);
    return RESULT_SUCCESS;
}

void FakeConsolePlatform::SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE])
{
    std::snprintf(acText, sizeof acText, "message %u.", static_cast<unsigned>(lCode));
}

std::size_t FakeConsolePlatform::AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                                             std::size_t nCapacity)
{
    if (lAnsiCodePage == UTF8_CODE_PAGE) {
        std::u16string wstrText(nBytes, u'\0');
        wstrText.resize(Utf8ToUtf16(pch, nBytes, wstrText.data()));
        const std::size_t nUnits = std::min(wstrText.size(), nCapacity);
        std::copy_n(wstrText.begin(), nUnits, pwch);
        return nUnits;
    }
    std::size_t n = 0;
    for (; n < nBytes && n < nCapacity; ++n)
        pwch[n] = static_cast<unsigned char>(pch[n]);
    return n;
}

bool FakeConsolePlatform::Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch,
                                      std::size_t nCapacity, std::size_t* pnBytes)
{
    *pnBytes = 0;
    std::string strAnsi;
    if (lAnsiCodePage == UTF8_CODE_PAGE && !AppendUtf8(pwch, nUnits, &strAnsi))
        return false;
    for (std::size_t n = 0; n < nUnits && lAnsiCodePage != UTF8_CODE_PAGE; ++n) {
        if (pwch[n] > 0xFF)
            return false;
        strAnsi.push_back(static_cast<char>(pwch[n]));
    }
    if (strAnsi.size() > nCapacity)
        return false;
    std::memcpy(pch, strAnsi.data(), strAnsi.size());
    *pnBytes = strAnsi.size();
    return true;
}

std::string FakeConsolePlatform::Utf8Path(const char16_t* pwszPath)
{
    std::string strPath;
    for (const char16_t* pwch = pwszPath; *pwch != u'\0'; ++pwch) {
        uint32_t lCodePoint = *pwch;
        if (lCodePoint >= 0xD800 && lCodePoint <= 0xDBFF && pwch[1] >= 0xDC00 && pwch[1] <= 0xDFFF)
            lCodePoint = 0x10000u + ((lCodePoint - 0xD800u) << 10) + (*++pwch - 0xDC00u);
        if (lCodePoint < 0x80) {
            strPath += static_cast<char>(lCodePoint);
            continue;
        }
        const int nTrail = lCodePoint < 0x800 ? 1 : lCodePoint < 0x10000 ? 2 : 3;
        strPath += static_cast<char>(((0xFF00u >> (nTrail + 1)) & 0xFFu) | (lCodePoint >> (6 * nTrail)));
        for (int n = nTrail - 1; n >= 0; --n)
            strPath += static_cast<char>(0x80u | ((lCodePoint >> (6 * n)) & 0x3Fu));
    }
    return strPath;
}

uint32_t FakeConsolePlatform::ReadInput(const char16_t* pwszPath, char* pch, std::size_t nCapacity,
                                        std::size_t* pnBytes)
{
    ++nInputReads;
    if (IsFolder(pwszPath))
        return RESULT_ACCESS_DENIED;
    const auto found = files.find(Utf8Path(pwszPath));
    if (found == files.end())
        return RESULT_FILE_NOT_FOUND;
    *pnBytes = std::min(found->second.size(), nCapacity);
    std::memcpy(pch, found->second.data(), *pnBytes);
    return RESULT_SUCCESS;
}

uint32_t FakeConsolePlatform::ConnectRegistry(const char* pszComputer, RegistryAccess** ppRegistry)
{
    connectedComputers.emplace_back(pszComputer != nullptr ? pszComputer : "");
    if (pszComputer != nullptr && std::strcmp(pszComputer, REACHABLE_COMPUTER) != 0)
        return UNREACHABLE_CODE;
    *ppRegistry = pServed;
    return RESULT_SUCCESS;
}

void FakeConsolePlatform::RecordLock(bool bTaken, uint32_t lSeconds)
{
    lockEvents.push_back({bTaken, lSeconds, nInputReads, registry.OpenAttempts().size(), registry.Writes().size(),
                          registry.OpenKeyCount()});
}

ChangeLock FakeConsolePlatform::TakeChangeLock(uint32_t lSeconds)
{
    RecordLock(true, lSeconds);
    if (interruptAt == InterruptAt::LockWait && lSeconds != 0)
        Interrupt();
    if (bInterrupted)
        return {LockState::Interrupted, nullptr, 0};
    if (interruptAt == InterruptAt::LockTaken && !(bLockBusy && lSeconds == 0)) {
        Interrupt();
        return lockAnswer;
    }
    return bLockBusy && lSeconds == 0 ? ChangeLock{LockState::TimedOut, nullptr, 0} : lockAnswer;
}

void FakeConsolePlatform::Interrupt()
{
    if (!bCatchingInterrupts)
        ++nUncaughtInterrupts;
    else if (!bChanging)
        bInterrupted = true;
}

uint32_t FakeConsolePlatform::ReleaseChangeLock()
{
    RecordLock(false, 0);
    return lReleaseCode;
}

OutputFileResult FakeConsolePlatform::OpenOutputFile(const char16_t* pwszPath)
{
    const std::string strPath = Utf8Path(pwszPath);
    const OutputLeft left = files.count(strPath) != 0 ? OutputLeft::EarlierAsItWas : OutputLeft::NoFile;
    if (lOpenFailure != 0)
        return {lOpenFailure, left, {}};
    if (strPath.rfind(MISSING_FOLDER, 0) == 0)
        return {PATH_NOT_FOUND_CODE, left, {}};
    strOutputPath = strPath;
    strOutputPending.clear();
    return {RESULT_SUCCESS, left, {}};
}

OutputFileResult FakeConsolePlatform::CloseOutputFile(bool bKeep)
{
    const bool bKept = bKeep && lCloseFailure == 0 && folders.count(strOutputPath) == 0;
    OutputFileResult result = {RESULT_SUCCESS, files.count(strOutputPath) != 0 ? OutputLeft::EarlierAsItWas
                                                                                : OutputLeft::NoFile, {}};
    if (bKept)
        files[strOutputPath] = strOutputPending;
    if (bKeep && lCloseFailure == UNABLE_TO_MOVE_REPLACEMENT) {
        files[KEPT_NAME] = strOutputPending;
        result = {lCloseFailure, OutputLeft::NewKept, {}};
        std::strcpy(result.acKept, KEPT_NAME);
    } else if (bKeep && lCloseFailure == UNABLE_TO_MOVE_REPLACEMENT_2 && bMoveBackFails) {
        files[BACKUP_NAME] = files.at(strOutputPath);
        files.erase(strOutputPath);
        result = {lCloseFailure, OutputLeft::EarlierMoved, {}};
        std::strcpy(result.acKept, BACKUP_NAME);
    } else if (bKeep && !bKept) {
        result.lCode = lCloseFailure != 0 ? lCloseFailure : RESULT_ACCESS_DENIED;
    }
    outputCloses.emplace_back(bKept ? "kept" : "removed");
    strOutputPath.clear();
    strOutputPending.clear();
    return result;
}

// The arguments as bytes of the fake's code page, as the system would hand
// them over in UTF-16.
ToolRun RunTool(FakeConsolePlatform& platform, const std::vector<std::string>& args)
{
    std::vector<std::u16string> wide;
    for (const std::string& arg : args) {
        std::u16string strWide(arg.size(), u'\0');
        strWide.resize(platform.AnsiToUtf16(arg.data(), arg.size(), strWide.data(), strWide.size()));
        wide.push_back(strWide);
    }
    return RunToolWide(platform, wide);
}

ToolRun RunToolWide(FakeConsolePlatform& platform, const std::vector<std::u16string>& args)
{
    platform.strOut.clear();
    platform.strErr.clear();
    platform.strOutUtf8.clear();
    platform.strErrUtf8.clear();
    std::vector<const char16_t*> argv;
    for (const std::u16string& arg : args)
        argv.push_back(arg.c_str());
    const int nExit = RunVtnetctlWide(static_cast<int>(argv.size()), argv.data(), platform);
    return ToolRun{nExit, platform.strOut, platform.strErr};
}

bool FakeConsolePlatform::ReadEnvironment(const char* pszName, char* pch, std::size_t nCapacity)
{
    const auto found = environment.find(pszName);
    if (found == environment.end() || found->second.size() >= nCapacity)
        return false;
    std::memcpy(pch, found->second.c_str(), found->second.size() + 1);
    return true;
}
