#include "console/forms/quoted_text.h"

#include "record/value_text.h"

void WriteQuoted(Writer& out, const char* psz, LeadByteTest isLeadByte, QuotedControls controls)
{
    out.Char('"');
    while (*psz != '\0') {
        QuotedChar acForm;
        psz += FormQuotedChar(psz, isLeadByte, controls == QuotedControls::Escaped, acForm);
        out.Text(acForm);
    }
    out.Char('"');
}
