// ParseFileBytes over arbitrary bytes, in an allocation of their exact size
// beside the room for a UTF-16 file's text, so a read or an in-place write
// past either is caught. A refusal has a terminated message placed within
// the file, or says why the whole file is refused. An accepted file names
// adapters 1 to 9 and "*" each at most once, holds numbers only where given and node names
// inside its text; written back as JSON, in UTF-8 and as UTF-16 in either
// byte order, it parses to the same model. Bytes that are UTF-8 get the same
// verdict on the same line as UTF-16, their columns counting characters.
// Read as a document an engine hands over, the bytes give the file's model
// wherever the file is accepted, and an accepted document's model is a file
// of its own: the engine's members are passed over and nothing else.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "desired/file_text.h"
#include "fuzz/fuzz_support.h"

namespace {

// The model as a file of its own: the node name escaped only where JSON needs it.
std::string WrittenBack(const DesiredFile& file)
{
    std::string str = "{\"adapters\": [";
    for (std::size_t i = 0; i < file.nAdapters; ++i) {
        const DesiredAdapter& adapter = file.adapters[i];
        str += i == 0 ? "{\"adapter\": \"" : ", {\"adapter\": \"";
        str += adapter.cAdapter;
        str += '"';
        for (std::size_t n = 0; n < NUMERIC_PARAMETER_COUNT; ++n)
            if (adapter.abGiven[n])
                str += std::string(", \"") + ParameterValueName(n) + "\": " +
                       std::to_string(adapter.alNumbers[n]);
        if (adapter.abGiven[NODE_NAME_INDEX]) {
            str += ", \"AdapterNodeName\": \"";
            for (std::size_t n = 0; n < adapter.nNodeNameBytes; ++n) {
                const unsigned char ch = static_cast<unsigned char>(adapter.pchNodeName[n]);
                char acEscape[8];
                std::snprintf(acEscape, sizeof acEscape, "\\u%04x", ch);
                str += ch < 0x20 || ch == '"' || ch == '\\' ? acEscape : std::string(1, char(ch));
            }
            str += '"';
        }
        str += '}';
    }
    return str + "]}";
}

bool SameAdapter(const DesiredAdapter& a, const DesiredAdapter& b)
{
    if (a.cAdapter != b.cAdapter || std::memcmp(a.abGiven, b.abGiven, sizeof a.abGiven) != 0 ||
        std::memcmp(a.alNumbers, b.alNumbers, sizeof a.alNumbers) != 0)
        return false;
    return !a.abGiven[NODE_NAME_INDEX] ||
           (a.nNodeNameBytes == b.nNodeNameBytes && a.bNodeNameHasNul == b.bNodeNameHasNul &&
            std::memcmp(a.pchNodeName, b.pchNodeName, a.nNodeNameBytes) == 0);
}

bool SameFile(const DesiredFile& a, const DesiredFile& b)
{
    if (a.nAdapters != b.nAdapters)
        return false;
    for (std::size_t i = 0; i < a.nAdapters; ++i)
        if (!SameAdapter(a.adapters[i], b.adapters[i]))
            return false;
    return true;
}

// Well-formed UTF-8, as Unicode defines it, as UTF-16 with its mark in the
// byte order given; false for anything else.
bool Utf16Form(const std::string& strText, bool bBigEndian, std::string* pstrUnits)
{
    std::u16string strUnits = u"\uFEFF";
    for (std::size_t i = 0; i < strText.size();) {
        const auto b = static_cast<unsigned char>(strText[i]);
        const std::size_t nLength = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3
                                                 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
        if (nLength == 0 || i + nLength > strText.size())
            return false;
        uint32_t lCodePoint = nLength == 1 ? b : b & (0x7Fu >> nLength);
        for (std::size_t k = 1; k < nLength; ++k) {
            const auto bNext = static_cast<unsigned char>(strText[i + k]);
            if ((bNext & 0xC0u) != 0x80u)
                return false;
            lCodePoint = (lCodePoint << 6) | (bNext & 0x3Fu);
        }
        static constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (lCodePoint < SMALLEST[nLength] || lCodePoint > 0x10FFFFu ||
            (lCodePoint >= 0xD800u && lCodePoint <= 0xDFFFu))
            return false;
        if (lCodePoint >= 0x10000u) {
            strUnits += static_cast<char16_t>(0xD800u + ((lCodePoint - 0x10000u) >> 10));
            strUnits += static_cast<char16_t>(0xDC00u + ((lCodePoint - 0x10000u) & 0x3FFu));
        } else {
            strUnits += static_cast<char16_t>(lCodePoint);
        }
        i += nLength;
    }
    pstrUnits->clear();
    for (char16_t wch : strUnits) {
        const char achUnit[2] = {static_cast<char>(bBigEndian ? wch >> 8 : wch & 0xFF),
                                 static_cast<char>(bBigEndian ? wch & 0xFF : wch >> 8)};
        pstrUnits->append(achUnit, 2);
    }
    return true;
}

// Rooms for the texts of the parses alive at once, each apart from the
// others for the sanitizer: an allocation each time would cost most of the run.
char g_acRoom[DESIRED_TEXT_ROOM];
char g_acAgainRoom[DESIRED_TEXT_ROOM];
char g_acWideRoom[DESIRED_TEXT_ROOM];
char g_acEngineRoom[DESIRED_TEXT_ROOM];

// A file parsed from an allocation of its exact size, and its verdict.
struct Parse {
    std::unique_ptr<char[]> pBytes;
    char* pchRoom;
    DesiredFile file;
    FileError error;
    bool bParsed;

    Parse(const char* pch, std::size_t nBytes, char* pchTextRoom, DesiredParser parser = ParseDesiredFile)
        : pBytes(new char[nBytes]), pchRoom(pchTextRoom)
    {
        std::memcpy(pBytes.get(), pch, nBytes);
        bParsed = ParseFileBytes(pBytes.get(), nBytes, pchRoom, parser, &file, &error);
    }

    // Whether the text points into the file's bytes or the room.
    bool Holds(const char* pch, std::size_t nBytes, std::size_t nFile) const
    {
        const auto Within = [pch, nBytes](const char* pchStart, std::size_t nSize) {
            return pch >= pchStart && pch + nBytes <= pchStart + nSize;
        };
        return Within(pBytes.get(), nFile) || Within(pchRoom, DESIRED_TEXT_ROOM);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    // The refusal by size is the unit tests' to check.
    if (nSize > DESIRED_FILE_MAX_BYTES / 2)
        return 0;
    const char* pchData = reinterpret_cast<const char*>(pbData);
    const Parse parse(pchData, nSize, g_acRoom);
    if (!parse.bParsed) {
        const FileError& error = parse.error;
        FUZZ_REQUIRE(std::memchr(error.acText, '\0', sizeof error.acText) != nullptr);
        if (error.nLine == 0) {
            FUZZ_REQUIRE(error.nColumn == 0);
            FUZZ_REQUIRE(std::strncmp(error.acText, "expected UTF-8, or UTF-16 with a byte-order mark", 48) == 0);
        } else {
            FUZZ_REQUIRE(std::strncmp(error.acText, "line ", 5) == 0);
            FUZZ_REQUIRE(std::strstr(error.acText, ": expected ") != nullptr);
            // In UTF-16 too every LF holds a byte 0x0a.
            const auto nBreaks = std::count(pbData, pbData + nSize, '\n');
            FUZZ_REQUIRE(error.nLine <= 1 + static_cast<std::size_t>(nBreaks));
            FUZZ_REQUIRE(error.nColumn >= 1 && error.nColumn <= nSize + 1);
        }
    } else {
        const DesiredFile& file = parse.file;
        FUZZ_REQUIRE(file.nAdapters <= DESIRED_ENTRY_MAX);
        // Adapters 1 to 9, then "*".
        bool abSeen[DESIRED_ENTRY_MAX] = {};
        for (std::size_t i = 0; i < file.nAdapters; ++i) {
            const DesiredAdapter& adapter = file.adapters[i];
            FUZZ_REQUIRE(IsDesiredAdapter(adapter.cAdapter) || adapter.cAdapter == EVERY_ADAPTER);
            const std::size_t nSeen = adapter.cAdapter == EVERY_ADAPTER ? DESIRED_ADAPTER_MAX : adapter.cAdapter - '1';
            FUZZ_REQUIRE(!abSeen[nSeen]);
            abSeen[nSeen] = true;
            for (std::size_t n = 0; n < NUMERIC_PARAMETER_COUNT; ++n)
                FUZZ_REQUIRE(adapter.abGiven[n] || adapter.alNumbers[n] == 0);
            if (adapter.abGiven[NODE_NAME_INDEX]) {
                FUZZ_REQUIRE(parse.Holds(adapter.pchNodeName, adapter.nNodeNameBytes, nSize));
                FUZZ_REQUIRE(adapter.bNodeNameHasNul ==
                             (std::memchr(adapter.pchNodeName, '\0', adapter.nNodeNameBytes) != nullptr));
            }
        }
        const std::string strAgain = WrittenBack(file);
        const Parse again(strAgain.data(), strAgain.size(), g_acAgainRoom);
        FUZZ_REQUIRE(again.bParsed && SameFile(again.file, file));
        for (bool bBigEndian : {false, true}) {
            std::string strUnits;
            FUZZ_REQUIRE(Utf16Form(strAgain, bBigEndian, &strUnits));
            const Parse wide(strUnits.data(), strUnits.size(), g_acWideRoom);
            FUZZ_REQUIRE(wide.bParsed && SameFile(wide.file, file));
        }
    }

    const Parse engine(pchData, nSize, g_acEngineRoom, ParseDesiredDocumentInstance);
    if (parse.bParsed)
        FUZZ_REQUIRE(engine.bParsed && SameFile(engine.file, parse.file));
    if (engine.bParsed) {
        const std::string strFile = WrittenBack(engine.file);
        const Parse asFile(strFile.data(), strFile.size(), g_acAgainRoom);
        FUZZ_REQUIRE(asFile.bParsed && SameFile(asFile.file, engine.file));
    }

    // The same text as UTF-16, its UTF-8 mark, if any, become UTF-16's.
    std::string strText(pchData, nSize);
    if (strText.compare(0, UTF8_MARK_BYTES, UTF8_MARK) == 0)
        strText.erase(0, UTF8_MARK_BYTES);
    for (bool bBigEndian : {false, true}) {
        std::string strUnits;
        if (!Utf16Form(strText, bBigEndian, &strUnits))
            return 0;
        const Parse wide(strUnits.data(), strUnits.size(), g_acWideRoom);
        if (parse.bParsed) {
            FUZZ_REQUIRE(wide.bParsed && SameFile(wide.file, parse.file));
        } else if (parse.error.nLine != 0) {
            FUZZ_REQUIRE(!wide.bParsed);
            FUZZ_REQUIRE(wide.error.nLine == parse.error.nLine);
            FUZZ_REQUIRE(wide.error.nColumn >= 1 && wide.error.nColumn <= parse.error.nColumn);
        }
    }
    return 0;
}
