#include "console/reg_file.h"

#include <cstring>

namespace {

bool IsPlainAscii(const char* psz)
{
    for (; *psz != '\0'; ++psz)
        if (static_cast<unsigned char>(*psz) < 0x20 || static_cast<unsigned char>(*psz) > 0x7E)
            return false;
    return true;
}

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

// hex(1): the text in UTF-16, as the registry keeps a REG_SZ, with its terminator.
void WriteUtf16Hex(Writer& out, ConsolePlatform& platform, const char* psz, std::size_t nBytes)
{
    char16_t awch[NODE_NAME_SIZE];
    const std::size_t nUnits = platform.AnsiToUtf16(psz, nBytes, awch, NODE_NAME_SIZE - 1);
    awch[nUnits] = 0;
    out.Text("hex(1):");
    for (std::size_t i = 0; i <= nUnits; ++i) {
        out.Text(i == 0 ? "" : ",").Hex(awch[i] & 0xFFu, 2).Char(',').Hex(awch[i] >> 8, 2);
    }
}

}  // namespace

void WriteRegFile(Writer& out, ConsolePlatform& platform, const RegPath& acRegPath,
                  const IpParameterSet& set)
{
    out.Text("Windows Registry Editor Version 5.00").Line().Line();
    out.Text("[HKEY_LOCAL_MACHINE\\").Text(acRegPath).Text("]").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        WriteQuoted(out, ParameterValueName(i));
        out.Char('=');
        if (i != NODE_NAME_INDEX) {
            out.Text("dword:").Hex(set.*NUMERIC_PARAMETERS[i].plMember, 8);
        } else if (IsPlainAscii(set.acAdapterNodeName)) {
            WriteQuoted(out, set.acAdapterNodeName);
        } else {
            WriteUtf16Hex(out, platform, set.acAdapterNodeName, std::strlen(set.acAdapterNodeName));
        }
        out.Line();
    }
    out.Line();
}
