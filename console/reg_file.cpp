#include "console/reg_file.h"

#include <cstring>

namespace {

void WriteQuoted(Writer& out, const char* psz)
{
    out.Char('"');
    for (; *psz != '\0'; ++psz) {
        if (*psz == '"' || *psz == '\\')
            out.Char('\\');
        out.Char(*psz);
    }
    out.Char('"');
}

}  // namespace

bool FitsRegFile(const IpParameterSet& set)
{
    return std::strpbrk(set.acAdapterNodeName, "\r\n") == nullptr;
}

void WriteRegFile(Writer& out, const RegPath& acRegPath, const IpParameterSet& set)
{
    out.Text("Windows Registry Editor Version 5.00").Line().Line();
    out.Text("[HKEY_LOCAL_MACHINE\\").Text(acRegPath).Text("]").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        WriteQuoted(out, ParameterValueName(i));
        out.Char('=');
        if (i == NODE_NAME_INDEX)
            WriteQuoted(out, set.acAdapterNodeName);
        else
            out.Text("dword:").Hex(set.*NUMERIC_PARAMETERS[i].plMember, 8);
        out.Line();
    }
    out.Line();
}
