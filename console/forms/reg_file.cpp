#include "console/forms/reg_file.h"

#include <cstring>

#include "console/forms/quoted_text.h"
#include "params/parameter_table.h"

namespace {

// hex(n):bytes, n the type in as few digits as it takes.
void WriteHeldBytes(Writer& out, const StoredValue& value)
{
    const uint32_t lType = value.Type();
    int nDigits = 1;
    while (nDigits < 8 && (lType >> (4 * nDigits)) != 0)
        ++nDigits;
    out.Text("hex(").Hex(lType, nDigits).Text("):");
    const ValueBytes& held = value.AsHeld();
    for (uint32_t b = 0; b < held.Size(); ++b)
        out.Text(b == 0 ? "" : ",").Hex(held.Data()[b], 2);
}

}  // namespace

bool FitsRegFile(const IpParameterSet& set)
{
    return set.acAdapterNodeName[std::strcspn(set.acAdapterNodeName, "\r\n")] == '\0';
}

const char* FirstByteOfNoCharacter(const char* psz, CharacterTest characterBytes)
{
    for (; *psz != '\0'; ++psz) {
        const std::size_t nBytes = characterBytes(psz);
        if (nBytes == 0)
            return psz;
        psz += nBytes - 1;
    }
    return nullptr;
}

std::size_t FirstValueBeyondRegFile(const StoredParameters& stored)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (HeldFormOf(stored, i) != HeldForm::Exact && IsTextType(stored.values[i].Type()))
            return i;
    return PARAMETER_COUNT;
}

void WriteRegFile(Writer& out, const RegPath& acRegPath, const StoredParameters& stored,
                  CharacterTest characterBytes)
{
    out.Text("Windows Registry Editor Version 5.00").Line().Line();
    out.Text("[HKEY_LOCAL_MACHINE\\").Text(acRegPath).Text("]").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        WriteQuoted(out, ParameterValueName(i), characterBytes, QuotedControls::AsTheyAre);
        out.Char('=');
        if (HeldFormOf(stored, i) != HeldForm::Exact)
            WriteHeldBytes(out, stored.values[i]);
        else if (!IsNumber(i))
            WriteQuoted(out, stored.effective.acAdapterNodeName, characterBytes, QuotedControls::AsTheyAre);
        else
            out.Text("dword:").Hex(NumberOf(stored.effective, i), 8);
        out.Line();
    }
    out.Line();
}
