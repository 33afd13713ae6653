#ifndef VTNETCFG_CONSOLE_COMMANDS_VTNETCTL_H
#define VTNETCFG_CONSOLE_COMMANDS_VTNETCTL_H

#include "console/command_line/command_line.h"
#include "console/platform/console_platform.h"

// Runs vtnetctl on the arguments after the program's name; returns the exit code.
int RunVtnetctl(const Arguments& args, ConsolePlatform& platform);

// The same for the arguments as the system gives them, in UTF-16: each is
// converted to the ANSI code page, and one that it cannot hold exactly is a
// usage error, so that nothing typed is stored changed; only a path, opened
// as given, may hold any character.
int RunVtnetctlWide(int nArgs, const char16_t* const* ppwszArgs, ConsolePlatform& platform);

#endif
