#include "console/platform/ansi_text.h"

namespace {

bool IsHighSurrogate(char16_t wch)
{
    return wch >= 0xD800 && wch <= 0xDBFF;
}

bool IsLowSurrogate(char16_t wch)
{
    return wch >= 0xDC00 && wch <= 0xDFFF;
}

// A character's units: two for a surrogate pair, else one.
std::size_t CharacterUnits(const char16_t* pwch, std::size_t i, std::size_t nUnits)
{
    return IsHighSurrogate(pwch[i]) && i + 1 < nUnits && IsLowSurrogate(pwch[i + 1]) ? 2 : 1;
}

}  // namespace

std::size_t Utf16Length(const char16_t* pwsz)
{
    std::size_t n = 0;
    while (pwsz[n] != u'\0')
        ++n;
    return n;
}

std::size_t Utf8ToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch)
{
    std::size_t nUnits = 0;
    for (std::size_t i = 0; i < nBytes;) {
        const auto b = static_cast<unsigned char>(pch[i]);
        const std::size_t nLength = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t lCodePoint = nLength == 1 ? b : b & (0x7Fu >> nLength);
        for (std::size_t k = 1; k < nLength && i + k < nBytes; ++k)
            lCodePoint = (lCodePoint << 6) | (static_cast<unsigned char>(pch[i + k]) & 0x3Fu);
        i += nLength;
        if (lCodePoint >= 0x10000u) {
            lCodePoint -= 0x10000u;
            pwch[nUnits++] = static_cast<char16_t>(0xD800u + (lCodePoint >> 10));
            pwch[nUnits++] = static_cast<char16_t>(0xDC00u + (lCodePoint & 0x3FFu));
        } else {
            pwch[nUnits++] = static_cast<char16_t>(lCodePoint);
        }
    }
    return nUnits;
}

uint32_t FirstUnheldCharacter(ConsolePlatform& platform, const char16_t* pwch, std::size_t nUnits)
{
    for (std::size_t i = 0; i < nUnits;) {
        const bool bPair = CharacterUnits(pwch, i, nUnits) == 2;
        char acBytes[8];
        std::size_t nBytes = 0;
        if (!platform.Utf16ToAnsi(pwch + i, bPair ? 2 : 1, acBytes, sizeof acBytes, &nBytes))
            return bPair ? 0x10000u + ((pwch[i] - 0xD800u) << 10) + (pwch[i + 1] - 0xDC00u) : pwch[i];
        i += bPair ? 2 : 1;
    }
    return 0;
}

std::size_t ShownInAnsi(ConsolePlatform& platform, const char16_t* pwch, std::size_t nUnits, char* pch,
                        std::size_t nCapacity)
{
    std::size_t nStored = 0;
    for (std::size_t i = 0; i < nUnits;) {
        const std::size_t nCharUnits = CharacterUnits(pwch, i, nUnits);
        char acBytes[8];
        std::size_t nBytes = 0;
        if (!platform.Utf16ToAnsi(pwch + i, nCharUnits, acBytes, sizeof acBytes, &nBytes)) {
            acBytes[0] = '?';
            nBytes = 1;
        }
        if (nStored + nBytes > nCapacity)
            break;
        for (std::size_t k = 0; k < nBytes; ++k)
            pch[nStored++] = acBytes[k];
        i += nCharUnits;
    }
    return nStored;
}

void WriteUnheldCharacter(Writer& writer, ConsolePlatform& platform, uint32_t lCodePoint)
{
    writer.Text("holds U+");
    writer.Hex(lCodePoint, lCodePoint > 0xFFFFFu ? 6 : lCodePoint > 0xFFFFu ? 5 : 4, Writer::HexCase::Upper);
    writer.Text(", which this computer's ANSI code page (").Unsigned(platform.AnsiCodePage());
    writer.Text(") cannot hold");
}
