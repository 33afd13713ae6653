#include "record/value_text.h"

#include "params/field_text.h"
#include "params/parameter_table.h"

std::size_t FormQuotedChar(const char* pch, LeadByteTest isLeadByte, bool bEscapeControls, QuotedChar& acForm)
{
    static constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(*pch);
    char* pchForm = acForm;
    std::size_t nTaken = 1;
    if (isLeadByte(b) && pch[1] != '\0') {
        *pchForm++ = pch[0];
        *pchForm++ = pch[1];
        nTaken = 2;
    } else if (bEscapeControls && (b < 0x20 || b == 0x7F)) {
        *pchForm++ = '\\';
        *pchForm++ = 'x';
        *pchForm++ = HEX_DIGITS[b >> 4];
        *pchForm++ = HEX_DIGITS[b & 0xF];
    } else {
        if (b == '"' || b == '\\')
            *pchForm++ = '\\';
        *pchForm++ = pch[0];
    }
    *pchForm = '\0';
    return nTaken;
}

void FormValueText(const IpParameterSet& set, std::size_t i, LeadByteTest isLeadByte, ValueText& acText)
{
    if (IsNumber(i)) {
        char acDigits[10];
        const std::size_t nDigits = DecimalDigits(NumberOf(set, i), acDigits);
        for (std::size_t n = 0; n < nDigits; ++n)
            acText[n] = acDigits[n];
        acText[nDigits] = '\0';
        return;
    }
    char* pchText = acText;
    *pchText++ = '"';
    for (const char* pch = set.acAdapterNodeName; *pch != '\0';) {
        QuotedChar acForm;
        pch += FormQuotedChar(pch, isLeadByte, true, acForm);
        for (const char* pchForm = acForm; *pchForm != '\0';)
            *pchText++ = *pchForm++;
    }
    *pchText++ = '"';
    *pchText = '\0';
}
