#include "console/output.h"

#include <cstring>

#include "params/field_text.h"

Writer& Writer::Text(const char* psz)
{
    return Chars(psz, std::strlen(psz));
}

Writer& Writer::Chars(const char* pch, std::size_t nBytes)
{
    for (std::size_t i = 0; i < nBytes; ++i)
        Char(pch[i]);
    return *this;
}

Writer& Writer::Char(char ch)
{
    if (m_nUsed == sizeof m_acBuffer)
        Flush();
    m_acBuffer[m_nUsed++] = ch;
    m_nColumn = ch == '\n' ? 0 : m_nColumn + 1;
    return *this;
}

Writer& Writer::Unsigned(uint32_t lValue)
{
    char acDigits[10];
    return Chars(acDigits, DecimalDigits(lValue, acDigits));
}

Writer& Writer::Hex(uint32_t lValue, int nDigits)
{
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    for (int nShift = (nDigits - 1) * 4; nShift >= 0; nShift -= 4)
        Char(HEX_DIGITS[(lValue >> nShift) & 0xFu]);
    return *this;
}

Writer& Writer::Column(std::size_t nColumn)
{
    do
        Char(' ');
    while (m_nColumn < nColumn);
    return *this;
}

Writer& Writer::Line()
{
    return Text("\r\n");
}

void Writer::Flush()
{
    if (m_nUsed != 0)
        m_platform.Write(m_stream, m_acBuffer, m_nUsed);
    m_nUsed = 0;
}
