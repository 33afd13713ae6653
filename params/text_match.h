#ifndef VTNETCFG_PARAMS_TEXT_MATCH_H
#define VTNETCFG_PARAMS_TEXT_MATCH_H

#include <cstddef>

// Whether the nLength bytes at pch spell pszKnown, ASCII letters compared
// without regard to case, as Windows compares names and switches.
bool EqualNoCase(const char* pszKnown, const char* pch, std::size_t nLength);

#endif
