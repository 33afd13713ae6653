#include "console/forms/json_writer.h"

#include <cstring>

#include "console/platform/console_text.h"

JsonWriter& JsonWriter::BeginObject()
{
    return Open('{');
}

JsonWriter& JsonWriter::EndObject()
{
    return Close('}');
}

JsonWriter& JsonWriter::BeginArray()
{
    return Open('[');
}

JsonWriter& JsonWriter::EndArray()
{
    return Close(']');
}

JsonWriter& JsonWriter::Key(const char* pszKey)
{
    String(pszKey);
    m_out.Text(m_layout == JsonLayout::Indented ? ": " : ":");
    m_bAfterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(const char* psz)
{
    return String(psz, std::strlen(psz));
}

JsonWriter& JsonWriter::String(const char* pch, std::size_t nBytes)
{
    BeforeValue();
    m_out.Char('"');
    // Converted in pieces that each end on a whole character: at most one
    // UTF-16 unit per byte.
    const uint32_t lCodePage = m_platform.AnsiCodePage();
    const LeadByteTest isLeadByte = m_platform.LeadBytes();
    char16_t awch[JSON_PIECE_SIZE];
    while (nBytes > 0) {
        std::size_t nPiece = nBytes;
        if (nPiece > JSON_PIECE_SIZE) {
            nPiece = 0;
            for (;;) {
                const std::size_t n = CharacterBytes(static_cast<unsigned char>(pch[nPiece]), lCodePage, isLeadByte);
                if (nPiece + n > JSON_PIECE_SIZE)
                    break;
                nPiece += n;
            }
        }
        Utf16(awch, m_platform.AnsiToUtf16(pch, nPiece, awch, JSON_PIECE_SIZE));
        pch += nPiece;
        nBytes -= nPiece;
    }
    m_out.Char('"');
    return *this;
}

JsonWriter& JsonWriter::HeldText(const unsigned char* pbHeld, std::size_t nBytes)
{
    BeforeValue();
    m_out.Char('"');
    char16_t awch[JSON_PIECE_SIZE];
    std::size_t nUnits = 0;
    for (std::size_t b = 0; b + 1 < nBytes && (pbHeld[b] | pbHeld[b + 1]) != 0; b += 2) {
        if (nUnits == JSON_PIECE_SIZE) {
            // A pair is not split between pieces.
            const bool bLead = awch[nUnits - 1] >= 0xD800 && awch[nUnits - 1] < 0xDC00;
            Utf16(awch, nUnits - (bLead ? 1 : 0));
            awch[0] = awch[nUnits - 1];
            nUnits = bLead ? 1 : 0;
        }
        awch[nUnits++] = static_cast<char16_t>(pbHeld[b] | pbHeld[b + 1] << 8);
    }
    Utf16(awch, nUnits);
    m_out.Char('"');
    return *this;
}

JsonWriter& JsonWriter::StringOrNull(const char* psz)
{
    return psz != nullptr ? String(psz) : Null();
}

JsonWriter& JsonWriter::Number(uint32_t lValue)
{
    BeforeValue();
    m_out.Unsigned(lValue);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool b)
{
    BeforeValue();
    m_out.Text(b ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    m_out.Text("null");
    return *this;
}

void JsonWriter::End()
{
    m_out.Line();
}

void JsonWriter::BeforeValue()
{
    if (!m_bAfterKey && !m_bFirst)
        m_out.Char(',');
    if (!m_bAfterKey && m_nDepth != 0)
        NewLine();
    m_bAfterKey = false;
    m_bFirst = false;
}

void JsonWriter::NewLine()
{
    if (m_layout != JsonLayout::Indented)
        return;
    m_out.Line();
    for (std::size_t n = 0; n < m_nDepth; ++n)
        m_out.Text("  ");
}

JsonWriter& JsonWriter::Open(char ch)
{
    BeforeValue();
    m_out.Char(ch);
    ++m_nDepth;
    m_bFirst = true;
    return *this;
}

JsonWriter& JsonWriter::Close(char ch)
{
    --m_nDepth;
    // An empty object or array stays on its line: {} or [].
    if (!m_bFirst)
        NewLine();
    m_out.Char(ch);
    m_bFirst = false;
    return *this;
}

void JsonWriter::Utf16(const char16_t* pwch, std::size_t nUnits)
{
    for (std::size_t i = 0; i < nUnits; ++i) {
        uint32_t lCode = pwch[i];
        const bool bPair = lCode >= 0xD800 && lCode < 0xDC00 && i + 1 < nUnits &&
                           pwch[i + 1] >= 0xDC00 && pwch[i + 1] < 0xE000;
        if (bPair)
            lCode = 0x10000 + ((lCode - 0xD800) << 10) + (pwch[++i] - 0xDC00u);
        if (lCode == '"' || lCode == '\\') {
            m_out.Char('\\').Char(static_cast<char>(lCode));
        } else if (lCode < 0x20 || (lCode >= 0xD800 && lCode < 0xE000)) {
            // Control characters, and a surrogate without its partner, which
            // UTF-8 cannot carry.
            m_out.Text("\\u").Hex(lCode, 4);
        } else if (lCode < 0x80) {
            m_out.Char(static_cast<char>(lCode));
        } else if (lCode < 0x800) {
            m_out.Char(static_cast<char>(0xC0 | lCode >> 6)).Char(static_cast<char>(0x80 | (lCode & 0x3F)));
        } else if (lCode < 0x10000) {
            m_out.Char(static_cast<char>(0xE0 | lCode >> 12))
                .Char(static_cast<char>(0x80 | (lCode >> 6 & 0x3F)))
                .Char(static_cast<char>(0x80 | (lCode & 0x3F)));
        } else {
            m_out.Char(static_cast<char>(0xF0 | lCode >> 18))
                .Char(static_cast<char>(0x80 | (lCode >> 12 & 0x3F)))
                .Char(static_cast<char>(0x80 | (lCode >> 6 & 0x3F)))
                .Char(static_cast<char>(0x80 | (lCode & 0x3F)));
        }
    }
}
