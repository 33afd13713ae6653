#include "console/forms/quoted_text.h"

#include "record/value_text.h"

void WriteQuoted(Writer& out, const char* psz, CharacterTest characterBytes, QuotedControls controls)
{
    out.Char('"');
    while (*psz != '\0') {
        QuotedChar acForm;
        psz += FormQuotedChar(psz, characterBytes, controls == QuotedControls::Escaped, acForm);
        out.Text(acForm);
    }
    out.Char('"');
}
