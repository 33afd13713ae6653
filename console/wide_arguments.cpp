#include <cstdlib>

#include "console/ansi_text.h"
#include "console/console_text.h"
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

// Names the first character of the argument that the code page cannot hold.
void ReportUnconvertible(ConsolePlatform& platform, int nArg, const char16_t* pwsz, std::size_t nUnits)
{
    Writer err(platform, OutputStream::Err);
    err.Text("vtnetctl: argument ").Unsigned(static_cast<uint32_t>(nArg + 1)).Char(' ');
    WriteUnheldCharacter(err, platform, FirstUnheldCharacter(platform, pwsz, nUnits));
    err.Text("; nothing was written (see 'vtnetctl --help')").Line();
}

}  // namespace

int RunVtnetctlWide(int nArgs, const char16_t* const* ppwszArgs, ConsolePlatform& platform)
{
    // A UTF-16 unit takes at most three bytes in UTF-8 (a pair of them four),
    // and at most two in every other ANSI code page.
    const std::size_t nBytesPerUnit = platform.AnsiCodePage() == UTF8_CODE_PAGE ? 3 : 2;
    char** ppszArgs = static_cast<char**>(std::calloc(static_cast<std::size_t>(nArgs) + 1, sizeof(char*)));
    int nExit = ppszArgs != nullptr ? EXIT_OK : EXIT_OTHER_FAILURE;
    for (int n = 0; n < nArgs && nExit == EXIT_OK; ++n) {
        const std::size_t nUnits = UnitCount(ppwszArgs[n]);
        const std::size_t nCapacity = nBytesPerUnit * nUnits + 1;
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
