#include "console/vtnetctl.h"
#include "console/win32_console_platform.h"

int main(int argc, char** argv)
{
    Win32ConsolePlatform platform;
    return RunVtnetctl(argc - 1, argv + 1, platform);
}
