#include "params/field_text.h"

namespace {

// Exactly the white space of the "C" locale; no byte from 128 up counts,
// whatever the code page.
bool IsFieldSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

bool IsDecimalDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

}  // namespace

uint32_t ConvertFieldText(const char* pszText)
{
    const char* pch = pszText;
    while (IsFieldSpace(*pch))
        ++pch;

    bool bNegative = false;
    if (*pch == '-' || *pch == '+') {
        bNegative = *pch == '-';
        ++pch;
    }

    uint32_t lValue = 0;
    for (; IsDecimalDigit(*pch); ++pch)
        lValue = lValue * 10u + static_cast<uint32_t>(*pch - '0');

    return bNegative ? 0u - lValue : lValue;
}

std::size_t DecimalDigits(uint32_t lValue, char (&acDigits)[10])
{
    char acReversed[10];
    std::size_t nDigits = 0;
    do {
        acReversed[nDigits++] = static_cast<char>('0' + lValue % 10u);
        lValue /= 10u;
    } while (lValue != 0);
    for (std::size_t i = 0; i < nDigits; ++i)
        acDigits[i] = acReversed[nDigits - 1 - i];
    return nDigits;
}

void FormatFieldNumber(uint32_t lValue, TextBuffer& acMsgBuf)
{
    // Digits are produced from the magnitude, which stays unsigned so that
    // 2147483648 needs no special case.
    const bool bNegative = (lValue & 0x80000000u) != 0;
    char acDigits[10];
    const std::size_t nDigits = DecimalDigits(bNegative ? 0u - lValue : lValue, acDigits);

    char* pch = acMsgBuf;
    if (bNegative)
        *pch++ = '-';
    for (std::size_t i = 0; i < nDigits; ++i)
        *pch++ = acDigits[i];
    *pch = '\0';
}
