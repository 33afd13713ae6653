#ifndef VTNETCFG_CONSOLE_VTNETCTL_H
#define VTNETCFG_CONSOLE_VTNETCTL_H

#include "console/console_platform.h"

// Runs vtnetctl on the arguments after the program's name; returns the exit code.
int RunVtnetctl(int nArgs, const char* const* ppszArgs, ConsolePlatform& platform);

#endif
