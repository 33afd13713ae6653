#include "console/forms/reg_file.h"

#include <cstring>

#include "params/parameter_table.h"

namespace {

// Escapes characters, not bytes: the trail byte of a two-byte character may
// be a quote or a backslash, and stays as it is.
void WriteQuoted(Writer& out, const char* psz, LeadByteTest isLeadByte)
{
    out.Char('"');
    for (; *psz != '\0'; ++psz) {
        if (isLeadByte(static_cast<unsigned char>(*psz)) && psz[1] != '\0') {
            out.Char(*psz).Char(psz[1]);
            ++psz;
            continue;
        }
        if (*psz == '"' || *psz == '\\')
            out.Char('\\');
        out.Char(*psz);
    }
    out.Char('"');
}

}  // namespace

bool FitsRegFile(const IpParameterSet& set)
{
    return set.acAdapterNodeName[std::strcspn(set.acAdapterNodeName, "\r\n")] == '\0';
}

void WriteRegFile(Writer& out, const RegPath& acRegPath, const IpParameterSet& set, LeadByteTest isLeadByte)
{
    out.Text("Windows Registry Editor Version 5.00").Line().Line();
    out.Text("[HKEY_LOCAL_MACHINE\\").Text(acRegPath).Text("]").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        WriteQuoted(out, ParameterValueName(i), isLeadByte);
        out.Char('=');
        if (!IsNumber(i))
            WriteQuoted(out, set.acAdapterNodeName, isLeadByte);
        else
            out.Text("dword:").Hex(NumberOf(set, i), 8);
        out.Line();
    }
    out.Line();
}
