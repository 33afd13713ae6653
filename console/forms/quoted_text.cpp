#include "console/forms/quoted_text.h"

void WriteQuoted(Writer& out, const char* psz, CharacterTest characterBytes, QuotedControls controls)
{
    out.Char('"');
    for (; *psz != '\0'; ++psz) {
        const auto b = static_cast<unsigned char>(*psz);
        const std::size_t nBytes = characterBytes(psz);
        if (nBytes == 2) {
            out.Char(*psz).Char(psz[1]);
            ++psz;
        } else if (controls == QuotedControls::Escaped && (b < 0x20 || b == 0x7F || nBytes == 0)) {
            out.Text("\\x").Hex(b, 2, Writer::HexCase::Upper);
        } else {
            if (*psz == '"' || *psz == '\\')
                out.Char('\\');
            out.Char(*psz);
        }
    }
    out.Char('"');
}
