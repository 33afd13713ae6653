#include "params/text_match.h"

#include <cstring>

namespace {

char Lower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

}  // namespace

bool EqualNoCase(const char* pszKnown, const char* pch, std::size_t nLength)
{
    if (std::strlen(pszKnown) != nLength)
        return false;
    for (std::size_t i = 0; i < nLength; ++i)
        if (Lower(pszKnown[i]) != Lower(pch[i]))
            return false;
    return true;
}
