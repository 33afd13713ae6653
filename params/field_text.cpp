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

void FormatFieldNumber(uint32_t lValue, TextBuffer& acMsgBuf)
{
    // Digits are produced from the magnitude, which stays unsigned so that
    // 2147483648 needs no special case.
    const bool bNegative = (lValue & 0x80000000u) != 0;
    uint32_t lMagnitude = bNegative ? 0u - lValue : lValue;

    char acDigits[10];
    int nDigits = 0;
    do {
        acDigits[nDigits++] = static_cast<char>('0' + lMagnitude % 10u);
        lMagnitude /= 10u;
    } while (lMagnitude != 0);

    char* pch = acMsgBuf;
    if (bNegative)
        *pch++ = '-';
    while (nDigits > 0)
        *pch++ = acDigits[--nDigits];
    *pch = '\0';
}
