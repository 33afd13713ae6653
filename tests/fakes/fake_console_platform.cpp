#include "tests/fakes/fake_console_platform.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "console/vtnetctl.h"

uint32_t FakeConsolePlatform::Write(OutputStream stream, const char* pch, std::size_t nBytes)
{
    if (stream == OutputStream::Out && lOutFailure != 0)
        return lOutFailure;
    (stream == OutputStream::Err ? strErr : strOut).append(pch, nBytes);
    return RESULT_SUCCESS;
}

void FakeConsolePlatform::SystemMessage(uint32_t lCode, char (&acText)[SYSTEM_MESSAGE_SIZE])
{
    std::snprintf(acText, sizeof acText, "message %u.", static_cast<unsigned>(lCode));
}

std::size_t FakeConsolePlatform::AnsiToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch,
                                             std::size_t nCapacity)
{
    std::size_t n = 0;
    for (; n < nBytes && n < nCapacity; ++n)
        pwch[n] = static_cast<unsigned char>(pch[n]);
    return n;
}

bool FakeConsolePlatform::Utf16ToAnsi(const char16_t* pwch, std::size_t nUnits, char* pch,
                                      std::size_t nCapacity, std::size_t* pnBytes)
{
    *pnBytes = 0;
    for (std::size_t n = 0; n < nUnits; ++n) {
        if (pwch[n] > 0xFF || n == nCapacity)
            return false;
        pch[n] = static_cast<char>(pwch[n]);
    }
    *pnBytes = nUnits;
    return true;
}

uint32_t FakeConsolePlatform::ReadInput(const char* pszPath, char* pch, std::size_t nCapacity, std::size_t* pnBytes)
{
    const auto found = files.find(pszPath);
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
    lockEvents.push_back({bTaken, lSeconds, registry.OpenAttempts().size(), registry.Writes().size(),
                          registry.OpenKeyCount()});
}

ChangeLock FakeConsolePlatform::TakeChangeLock(uint32_t lSeconds)
{
    RecordLock(true, lSeconds);
    return lockAnswer;
}

uint32_t FakeConsolePlatform::ReleaseChangeLock()
{
    RecordLock(false, 0);
    return lReleaseCode;
}

ToolRun RunTool(FakeConsolePlatform& platform, const std::vector<std::string>& args)
{
    platform.strOut.clear();
    platform.strErr.clear();
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    const int nExit = RunVtnetctl(static_cast<int>(argv.size()), argv.data(), platform);
    return ToolRun{nExit, platform.strOut, platform.strErr};
}

ToolRun RunToolWide(FakeConsolePlatform& platform, const std::vector<std::u16string>& args)
{
    platform.strOut.clear();
    platform.strErr.clear();
    std::vector<const char16_t*> argv;
    for (const std::u16string& arg : args)
        argv.push_back(arg.c_str());
    const int nExit = RunVtnetctlWide(static_cast<int>(argv.size()), argv.data(), platform);
    return ToolRun{nExit, platform.strOut, platform.strErr};
}
