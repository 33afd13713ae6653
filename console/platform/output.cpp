#include "console/platform/output.h"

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

Writer& Writer::Hex(uint32_t lValue, int nDigits, HexCase hexCase)
{
    const char* pszDigits = hexCase == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    for (int nShift = (nDigits - 1) * 4; nShift >= 0; nShift -= 4)
        Char(pszDigits[(lValue >> nShift) & 0xFu]);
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

Writer& Writer::Paragraph(const char* psz)
{
    const std::size_t nIndent = m_nColumn;
    while (*psz != '\0') {
        // The longest run of words that fits what is left of the line.
        const std::size_t nRoom = LINE_WIDTH > m_nColumn ? LINE_WIDTH - m_nColumn : 0;
        std::size_t nTake = std::strlen(psz);
        if (nTake > nRoom) {
            nTake = nRoom;
            while (nTake > 0 && psz[nTake] != ' ')
                --nTake;
            if (nTake == 0)
                nTake = std::strcspn(psz, " ");
        }
        Chars(psz, nTake);
        psz += nTake;
        while (*psz == ' ')
            ++psz;
        if (*psz == '\0')
            break;
        Line();
        for (std::size_t n = 0; n < nIndent; ++n)
            Char(' ');
    }
    return Line();
}

void Writer::SetEncoding(TextEncoding encoding)
{
    if (encoding != m_encoding)
        Flush();
    m_encoding = encoding;
}

void Writer::Divert(TextSink& sink)
{
    Flush();
    m_pSink = &sink;
}

void Writer::Flush()
{
    if (m_nUsed != 0 && m_lFailure == 0)
        m_lFailure = m_pSink != nullptr ? m_pSink->Take(m_encoding, m_acBuffer, m_nUsed)
                                        : m_platform.Write(m_stream, m_encoding, m_acBuffer, m_nUsed);
    m_nUsed = 0;
}
