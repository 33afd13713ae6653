#include "controller/adapter_argument.h"

namespace {

bool IsBlankOrControl(unsigned char ch)
{
    return ch >= 0x01 && ch <= 0x20;
}

const char* SkipQuotedName(const char* pch, LeadByteTest pfnIsLeadByte)
{
    ++pch;  // the opening quote
    while (*pch != '\0' && *pch != '"') {
        // The second byte of a double-byte character never ends the name;
        // a lead byte right before the terminator does.
        if (pfnIsLeadByte(static_cast<unsigned char>(*pch)) && pch[1] != '\0')
            ++pch;
        ++pch;
    }
    if (*pch == '"')
        ++pch;
    return pch;
}

}  // namespace

const char* ArgumentText(const char* pszCommandLine, LeadByteTest pfnIsLeadByte)
{
    const char* pch = pszCommandLine;
    if (*pch == '"') {
        pch = SkipQuotedName(pch, pfnIsLeadByte);
    } else {
        while (static_cast<unsigned char>(*pch) > 0x20)
            ++pch;
    }
    while (IsBlankOrControl(static_cast<unsigned char>(*pch)))
        ++pch;
    return pch;
}

char GetAdapterNumber(const char* lpCmdLine)
{
    for (const char* pch = lpCmdLine; *pch != '\0'; ++pch) {
        if (*pch == '-')
            return pch[1];
    }
    return '\0';
}

void AdvanceAdapter(char& cAdapterNumber)
{
    cAdapterNumber = cAdapterNumber == '9'
                         ? '1'
                         : static_cast<char>(static_cast<unsigned char>(cAdapterNumber) + 1);
}
