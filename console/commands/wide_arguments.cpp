#include <cstdlib>

#include "console/command_line/exit_codes.h"
#include "console/commands/vtnetctl.h"
#include "console/platform/ansi_text.h"
#include "console/platform/console_text.h"
#include "console/platform/output.h"

int RunVtnetctlWide(int nArgs, const char16_t* const* ppwszArgs, ConsolePlatform& platform)
{
    // A UTF-16 unit takes at most three bytes in UTF-8 (a pair of them four),
    // and at most two in every other ANSI code page.
    const std::size_t nBytesPerUnit = platform.AnsiCodePage() == UTF8_CODE_PAGE ? 3 : 2;
    char** ppszArgs = static_cast<char**>(std::calloc(static_cast<std::size_t>(nArgs) + 1, sizeof(char*)));
    bool* pbUnheld = static_cast<bool*>(std::calloc(static_cast<std::size_t>(nArgs) + 1, sizeof(bool)));
    int nExit = ppszArgs != nullptr && pbUnheld != nullptr ? EXIT_OK : EXIT_OTHER_FAILURE;
    for (int n = 0; n < nArgs && nExit == EXIT_OK; ++n) {
        const std::size_t nUnits = Utf16Length(ppwszArgs[n]);
        const std::size_t nCapacity = nBytesPerUnit * nUnits + 1;
        ppszArgs[n] = static_cast<char*>(std::malloc(nCapacity));
        std::size_t nBytes = 0;
        if (ppszArgs[n] == nullptr) {
            nExit = EXIT_OTHER_FAILURE;
            continue;
        }
        // The parser refuses such an argument, unless it is a path.
        if (!platform.Utf16ToAnsi(ppwszArgs[n], nUnits, ppszArgs[n], nCapacity - 1, &nBytes)) {
            pbUnheld[n] = true;
            nBytes = ShownInAnsi(platform, ppwszArgs[n], nUnits, ppszArgs[n], nCapacity - 1);
        }
        ppszArgs[n][nBytes] = '\0';
    }
    if (nExit == EXIT_OTHER_FAILURE)
        Writer(platform, OutputStream::Err).Text(ERROR_LINE_START).Text("not enough memory for the command line").Line();
    if (nExit == EXIT_OK)
        nExit = RunVtnetctl(Arguments{nArgs, ppszArgs, ppwszArgs, pbUnheld}, platform);
    for (int n = 0; ppszArgs != nullptr && n < nArgs; ++n)
        std::free(ppszArgs[n]);
    std::free(ppszArgs);
    std::free(pbUnheld);
    return nExit;
}
