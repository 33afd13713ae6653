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
    m_nColumn = ch == '\n' ? 0 : m_nColumn + 1;
    if (!m_bWrap) {
        Put(ch);
        return *this;
    }
    if (ch == '\n') {
        // The line's CR is gathered with it, and stays at its end.
        const bool bCr = m_nLine != 0 && m_acLine[m_nLine - 1] == '\r';
        m_nLine -= bCr ? 1 : 0;
        PutWrapped();
        if (bCr)
            Put('\r');
        Put('\n');
        return *this;
    }
    if (m_nLine == sizeof m_acLine) {
        for (std::size_t n = 0; n < m_nLine; ++n)
            Put(m_acLine[n]);
        m_nLine = 0;
    }
    m_acLine[m_nLine++] = ch;
    return *this;
}

void Writer::Put(char ch)
{
    if (m_nUsed == sizeof m_acBuffer)
        FlushBuffer();
    m_acBuffer[m_nUsed++] = ch;
}

void Writer::PutWrapped()
{
    std::size_t nIndent = 0;
    while (nIndent < m_nLine && m_acLine[nIndent] == ' ')
        ++nIndent;
    std::size_t nStart = 0;
    std::size_t nColumn = 0;  // where the part starts on its line
    for (;;) {
        std::size_t nEnd = m_nLine;
        if (nColumn + (m_nLine - nStart) > LINE_WIDTH) {
            // The last space that fits, else the first: a word is never split.
            std::size_t nBreak = nStart + LINE_WIDTH - nColumn;
            while (nBreak > nStart && m_acLine[nBreak] != ' ')
                --nBreak;
            if (nBreak == nStart || nBreak < nIndent) {
                nBreak = nStart;
                while (nBreak < m_nLine && (m_acLine[nBreak] != ' ' || nBreak < nIndent))
                    ++nBreak;
            }
            nEnd = nBreak;
        }
        for (std::size_t n = nStart; n < nEnd; ++n)
            Put(m_acLine[n]);
        nStart = nEnd;
        while (nStart < m_nLine && m_acLine[nStart] == ' ')
            ++nStart;
        if (nStart == m_nLine)
            break;
        Put('\r');
        Put('\n');
        nColumn = nIndent + WRAP_INDENT;
        for (std::size_t n = 0; n < nColumn; ++n)
            Put(' ');
    }
    m_nLine = 0;
}

void Writer::WrapLines(bool bWrap)
{
    for (std::size_t n = 0; n < m_nLine; ++n)
        Put(m_acLine[n]);
    m_nLine = 0;
    m_bWrap = bWrap;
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
    WrapLines(m_bWrap);
    FlushBuffer();
}

void Writer::FlushBuffer()
{
    if (m_nUsed != 0 && m_lFailure == 0)
        m_lFailure = m_pSink != nullptr ? m_pSink->Take(m_encoding, m_acBuffer, m_nUsed)
                                        : m_platform.Write(m_stream, m_encoding, m_acBuffer, m_nUsed);
    m_nUsed = 0;
}
