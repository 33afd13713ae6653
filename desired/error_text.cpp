#include "desired/error_text.h"

#include "params/field_text.h"

ErrorText& ErrorText::Place(std::size_t nLine, std::size_t nColumn)
{
    Start();
    m_error.nLine = nLine;
    m_error.nColumn = nColumn;
    // The file's size bounds both, well within 32 bits.
    return Text("line ")
        .Unsigned(static_cast<uint32_t>(nLine))
        .Text(", column ")
        .Unsigned(static_cast<uint32_t>(nColumn));
}

ErrorText& ErrorText::Start()
{
    m_error.nLine = 0;
    m_error.nColumn = 0;
    m_nUsed = 0;
    m_error.acText[0] = '\0';
    return *this;
}

ErrorText& ErrorText::Text(const char* psz)
{
    while (*psz != '\0')
        Char(*psz++);
    return *this;
}

ErrorText& ErrorText::Char(char ch)
{
    if (m_nUsed + 1 < FILE_ERROR_TEXT_SIZE) {
        m_error.acText[m_nUsed++] = ch;
        m_error.acText[m_nUsed] = '\0';
    }
    return *this;
}

ErrorText& ErrorText::Unsigned(uint32_t lValue)
{
    char acDigits[10];
    const std::size_t nDigits = DecimalDigits(lValue, acDigits);
    for (std::size_t i = 0; i < nDigits; ++i)
        Char(acDigits[i]);
    return *this;
}

ErrorText& ErrorText::Byte(unsigned char b)
{
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    return Text("byte 0x").Char(HEX_DIGITS[b >> 4]).Char(HEX_DIGITS[b & 0xFu]);
}

ErrorText& ErrorText::Quoted(const char* pch, std::size_t nBytes)
{
    return Char('"').Shown(pch, nBytes).Char('"');
}

ErrorText& ErrorText::Shown(const char* pch, std::size_t nBytes)
{
    const std::size_t nShown = nBytes < SHOWN_MAX ? nBytes : SHOWN_MAX;
    for (std::size_t i = 0; i < nShown; ++i)
        Char(pch[i] >= ' ' && pch[i] <= '~' ? pch[i] : '?');
    return nShown < nBytes ? Text("...") : *this;
}
