#include "console/forms/quoted_text.h"

void WriteQuoted(Writer& out, const char* psz, LeadByteTest isLeadByte, QuotedControls controls)
{
    out.Char('"');
    for (; *psz != '\0'; ++psz) {
        const auto b = static_cast<unsigned char>(*psz);
        if (isLeadByte(b) && psz[1] != '\0') {
            out.Char(*psz).Char(psz[1]);
            ++psz;
        } else if (controls == QuotedControls::Escaped && (b < 0x20 || b == 0x7F)) {
            out.Text("\\x").Hex(b, 2, Writer::HexCase::Upper);
        } else {
            if (*psz == '"' || *psz == '\\')
                out.Char('\\');
            out.Char(*psz);
        }
    }
    out.Char('"');
}
