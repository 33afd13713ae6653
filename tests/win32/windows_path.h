#ifndef VTNETCFG_TESTS_WIN32_WINDOWS_PATH_H
#define VTNETCFG_TESTS_WIN32_WINDOWS_PATH_H

#include <string>

// A path that CMake gave, as the Windows calls take it. A Unix path becomes
// one on drive Z:, which every Wine prefix maps to "/"; a Windows path only
// has its slashes turned round.
inline std::string WindowsPath(const char* pszPath)
{
    std::string strPath = pszPath[0] == '/' ? std::string("Z:") + pszPath : std::string(pszPath);
    for (char& ch : strPath)
        if (ch == '/')
            ch = '\\';
    return strPath;
}

#endif
