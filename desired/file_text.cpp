#include "desired/file_text.h"

#include <cstdint>
#include <cstring>

#include "desired/error_text.h"

namespace {

// A file without a mark is taken for UTF-16 when its first bytes hold a NUL:
// JSON starts with ASCII characters, each of which UTF-16 writes beside a
// zero byte, and no UTF-8 JSON holds a NUL byte at all.
constexpr std::size_t UTF16_SIGN_BYTES = 4;

// The characters of UTF-16 text in either byte order, one at a time.
class Utf16Reader {
public:
    Utf16Reader(const unsigned char* pb, std::size_t nBytes, bool bBigEndian)
        : m_pb(pb), m_nUnits(nBytes / 2), m_bBigEndian(bBigEndian)
    {
    }

    bool AtEnd() const { return m_nNext == m_nUnits; }

    // The next character; false when it is a surrogate without its pair.
    bool Next(uint32_t* plCodePoint)
    {
        const uint32_t lUnit = Unit(m_nNext++);
        *plCodePoint = lUnit;
        if (lUnit < 0xD800u || lUnit > 0xDFFFu)
            return true;
        if (lUnit > 0xDBFFu || AtEnd())
            return false;
        const uint32_t lLow = Unit(m_nNext);
        if (lLow < 0xDC00u || lLow > 0xDFFFu)
            return false;
        ++m_nNext;
        *plCodePoint = 0x10000u + ((lUnit - 0xD800u) << 10) + (lLow - 0xDC00u);
        return true;
    }

private:
    uint32_t Unit(std::size_t n) const
    {
        const unsigned char* pb = m_pb + 2 * n;
        return m_bBigEndian ? (uint32_t{pb[0]} << 8) | pb[1] : (uint32_t{pb[1]} << 8) | pb[0];
    }

    const unsigned char* m_pb;
    std::size_t m_nUnits;
    bool m_bBigEndian;
    std::size_t m_nNext = 0;
};

// The character's UTF-8 bytes into pb; returns how many.
std::size_t Utf8Form(uint32_t lCodePoint, unsigned char* pb)
{
    if (lCodePoint < 0x80u) {
        pb[0] = static_cast<unsigned char>(lCodePoint);
        return 1;
    }
    const std::size_t nBytes = lCodePoint < 0x800u ? 2 : lCodePoint < 0x10000u ? 3 : 4;
    for (std::size_t k = nBytes - 1; k > 0; --k, lCodePoint >>= 6)
        pb[k] = static_cast<unsigned char>(0x80u | (lCodePoint & 0x3Fu));
    static constexpr unsigned char LEAD[] = {0, 0, 0xC0, 0xE0, 0xF0};
    pb[0] = static_cast<unsigned char>(LEAD[nBytes] | lCodePoint);
    return nBytes;
}

// Lines end at LF, as the parser counts them; columns count characters.
struct Place {
    std::size_t nLine = 1;
    std::size_t nColumn = 1;

    void Pass(uint32_t lCodePoint)
    {
        if (lCodePoint == '\n') {
            ++nLine;
            nColumn = 1;
        } else {
            ++nColumn;
        }
    }
};

// The parser's column, in bytes of the UTF-8 text, as a column in characters
// of the UTF-16 text it was converted from: the parse has decoded strings
// over its text, which the file's units still hold as they were.
std::size_t CharacterColumn(const unsigned char* pb, std::size_t nBytes, bool bBigEndian, std::size_t nLine,
                            std::size_t nByteColumn)
{
    Utf16Reader reader(pb, nBytes, bBigEndian);
    Place place;
    std::size_t nBytesBefore = 0;  // on the place's line
    while (!reader.AtEnd() && !(place.nLine == nLine && nBytesBefore + 1 >= nByteColumn)) {
        uint32_t lCodePoint = 0;
        reader.Next(&lCodePoint);
        unsigned char abForm[4];
        nBytesBefore = lCodePoint == '\n' ? 0 : nBytesBefore + Utf8Form(lCodePoint, abForm);
        place.Pass(lCodePoint);
    }
    return place.nColumn;
}

void PlaceInCharacters(const unsigned char* pb, std::size_t nBytes, bool bBigEndian, FileError* pError)
{
    FileError placed;
    ErrorText(placed).Place(pError->nLine, pError->nColumn);
    char acRest[FILE_ERROR_TEXT_SIZE];
    std::strcpy(acRest, pError->acText + std::strlen(placed.acText));
    const std::size_t nColumn = CharacterColumn(pb, nBytes, bBigEndian, pError->nLine, pError->nColumn);
    ErrorText(*pError).Place(pError->nLine, nColumn).Text(acRest);
}

}  // namespace

bool Utf16ToUtf8(const unsigned char* pb, std::size_t nBytes, bool bBigEndian, char* pch, std::size_t nCapacity,
                 std::size_t* pnBytes, FileError* pError)
{
    Utf16Reader reader(pb, nBytes, bBigEndian);
    Place place;
    *pnBytes = 0;
    while (!reader.AtEnd()) {
        uint32_t lCodePoint = 0;
        if (!reader.Next(&lCodePoint)) {
            ErrorText(*pError)
                .Place(place.nLine, place.nColumn)
                .Text(": expected UTF-16 text, found an unpaired surrogate");
            return false;
        }
        unsigned char abForm[4];
        const std::size_t nForm = Utf8Form(lCodePoint, abForm);
        for (std::size_t k = 0; k < nForm; ++k) {
            if (*pnBytes == nCapacity)
                return true;
            pch[(*pnBytes)++] = static_cast<char>(abForm[k]);
        }
        place.Pass(lCodePoint);
    }
    if (nBytes % 2 != 0) {
        ErrorText(*pError)
            .Place(place.nLine, place.nColumn)
            .Text(": expected UTF-16 text, found half a character at the end of the file");
        return false;
    }
    return true;
}

bool ParseFileBytes(char* pchBytes, std::size_t nBytes, char* pchRoom, DesiredParser parse, DesiredFile* pFile,
                    FileError* pError)
{
    const auto* pb = reinterpret_cast<const unsigned char*>(pchBytes);
    const bool bLittleEndian = nBytes >= 2 && pb[0] == 0xFF && pb[1] == 0xFE;
    const bool bBigEndian = nBytes >= 2 && pb[0] == 0xFE && pb[1] == 0xFF;
    if (!bLittleEndian && !bBigEndian) {
        if (std::memchr(pb, '\0', nBytes < UTF16_SIGN_BYTES ? nBytes : UTF16_SIGN_BYTES) == nullptr)
            return parse(pchBytes, nBytes, pFile, pError);
        ErrorText(*pError).Start().Text(
            "expected UTF-8, or UTF-16 with a byte-order mark, found a file that looks like UTF-16 without one "
            "(a NUL byte among its first bytes): save it as UTF-8 or with a byte-order mark");
        return false;
    }
    // The text keeps the mark, in UTF-8, for the parser to take as it takes a
    // UTF-8 file's: counted in the size, then passed over, a second one refused.
    std::memcpy(pchRoom, UTF8_MARK, UTF8_MARK_BYTES);
    std::size_t nText = 0;
    if (!Utf16ToUtf8(pb + 2, nBytes - 2, bBigEndian, pchRoom + UTF8_MARK_BYTES, DESIRED_TEXT_ROOM - UTF8_MARK_BYTES,
                     &nText, pError))
        return false;
    if (parse(pchRoom, UTF8_MARK_BYTES + nText, pFile, pError))
        return true;
    if (pError->nLine != 0)
        PlaceInCharacters(pb + 2, nBytes - 2, bBigEndian, pError);
    return false;
}
