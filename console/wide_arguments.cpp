#include <cstdlib>

#include "console/exit_codes.h"
#include "console/output.h"
#include "console/vtnetctl.h"

namespace {

std::size_t UnitCount(const char16_t* pwsz)
{
    std::size_t n = 0;
    while (pwsz[n] != u'\0')
        ++n;
    return n;
}

bool IsHighSurrogate(char16_t wch)
{
    return wch >= 0xD800 && wch <= 0xDBFF;
}

bool IsLowSurrogate(char16_t wch)
{
    return wch >= 0xDC00 && wch <= 0xDFFF;
}

// Names the first character of the argument that the code page cannot hold.
void ReportUnconvertible(ConsolePlatform& platform, int nArg, const char16_t* pwsz, std::size_t nUnits)
{
    uint32_t lCodePoint = 0;
    for (std::size_t i = 0; i < nUnits; ++i) {
        const std::size_t nChar = IsHighSurrogate(pwsz[i]) && i + 1 < nUnits && IsLowSurrogate(pwsz[i + 1]) ? 2 : 1;
        char acBytes[8];
        std::size_t nBytes = 0;
        if (!platform.Utf16ToAnsi(pwsz + i, nChar, acBytes, sizeof acBytes, &nBytes)) {
            lCodePoint = nChar == 2 ? 0x10000u + ((pwsz[i] - 0xD800u) << 10) + (pwsz[i + 1] - 0xDC00u) : pwsz[i];
            break;
        }
        i += nChar - 1;
    }
    Writer err(platform, OutputStream::Err);
    err.Text("vtnetctl: argument ").Unsigned(static_cast<uint32_t>(nArg + 1)).Text(" holds U+");
    err.Hex(lCodePoint, lCodePoint > 0xFFFFFu ? 6 : lCodePoint > 0xFFFFu ? 5 : 4, Writer::HexCase::Upper);
    err.Text(", which this computer's ANSI code page (").Unsigned(platform.AnsiCodePage());
    err.Text(") cannot hold; nothing was written (see 'vtnetctl --help')").Line();
}

}  // namespace

int RunVtnetctlWide(int nArgs, const char16_t* const* ppwszArgs, ConsolePlatform& platform)
{
    char** ppszArgs = static_cast<char**>(std::calloc(static_cast<std::size_t>(nArgs) + 1, sizeof(char*)));
    int nExit = ppszArgs != nullptr ? EXIT_OK : EXIT_OTHER_FAILURE;
    for (int n = 0; n < nArgs && nExit == EXIT_OK; ++n) {
        const std::size_t nUnits = UnitCount(ppwszArgs[n]);
        // A character takes at most two bytes in an ANSI code page.
        const std::size_t nCapacity = 2 * nUnits + 1;
        ppszArgs[n] = static_cast<char*>(std::malloc(nCapacity));
        std::size_t nBytes = 0;
        if (ppszArgs[n] == nullptr) {
            nExit = EXIT_OTHER_FAILURE;
        } else if (!platform.Utf16ToAnsi(ppwszArgs[n], nUnits, ppszArgs[n], nCapacity - 1, &nBytes)) {
            ReportUnconvertible(platform, n, ppwszArgs[n], nUnits);
            nExit = EXIT_USAGE;
        } else {
            ppszArgs[n][nBytes] = '\0';
        }
    }
    if (nExit == EXIT_OTHER_FAILURE)
        Writer(platform, OutputStream::Err).Text("vtnetctl: not enough memory for the command line").Line();
    if (nExit == EXIT_OK)
        nExit = RunVtnetctl(nArgs, ppszArgs, platform);
    for (int n = 0; ppszArgs != nullptr && n < nArgs; ++n)
        std::free(ppszArgs[n]);
    std::free(ppszArgs);
    return nExit;
}
