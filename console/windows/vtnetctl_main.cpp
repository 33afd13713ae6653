#include "console/commands/vtnetctl.h"
#include "console/windows/win32_console_platform.h"

// The arguments as the system holds them, in UTF-16: the C library's own
// conversion to the ANSI code page would change what it cannot hold.
int wmain(int argc, wchar_t** argv)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");
    Win32ConsolePlatform platform;
    return RunVtnetctlWide(argc - 1, reinterpret_cast<const char16_t* const*>(argv + 1), platform);
}
