// What the JSON documents of show, list, set, reset, test and apply say of
// each value, judged by the bytes the registry held before the run: a value
// given as "stored" is exactly what was held (a value read exactly as its
// reading, a name beyond the code page as the text held in UTF-16), and
// every value a load reads other than it is held is not given as stored.
#ifndef VTNETCFG_FUZZ_FUZZ_HELD_JSON_H
#define VTNETCFG_FUZZ_FUZZ_HELD_JSON_H

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/fuzz_registry.h"
#include "fuzz/fuzz_support.h"

// The code points of the JSON string that starts at n, which is moved past
// it; UTF-8 and every escape JSON has, a surrogate pair as one.
inline std::u32string JsonStringAt(const std::string& strJson, std::size_t& n)
{
    FUZZ_REQUIRE(n < strJson.size() && strJson[n] == '"');
    std::u32string text;
    const auto next = [&strJson, &n]() -> unsigned char {
        FUZZ_REQUIRE(n < strJson.size());
        return static_cast<unsigned char>(strJson[n++]);
    };
    const auto hex4 = [&next]() {
        char32_t ch = 0;
        for (int d = 0; d < 4; ++d) {
            const unsigned char b = next();
            FUZZ_REQUIRE(std::isxdigit(b));
            ch = ch * 16 + static_cast<char32_t>(std::isdigit(b) ? b - '0' : std::tolower(b) - 'a' + 10);
        }
        return ch;
    };
    ++n;
    for (unsigned char b = next(); b != '"'; b = next()) {
        char32_t ch = b;
        if (b == '\\') {
            const unsigned char e = next();
            const std::string strEscapes = "\"\\/bfnrt";
            const char32_t aMeaning[] = {'"', '\\', '/', '\b', '\f', '\n', '\r', '\t'};
            if (e == 'u') {
                ch = hex4();
                if (ch >= 0xD800 && ch < 0xDC00 && strJson.compare(n, 2, "\\u") == 0) {
                    const std::size_t nPair = n;
                    n += 2;
                    const char32_t low = hex4();
                    if (low >= 0xDC00 && low < 0xE000)
                        ch = 0x10000 + ((ch - 0xD800) << 10) + (low - 0xDC00);
                    else
                        n = nPair;
                }
            } else {
                const std::size_t nEscape = strEscapes.find(static_cast<char>(e));
                FUZZ_REQUIRE(nEscape != std::string::npos);
                ch = aMeaning[nEscape];
            }
        } else if (b >= 0x80) {
            const int nMore = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
            ch = b & (0x3F >> nMore);
            for (int m = 0; m < nMore; ++m)
                ch = ch << 6 | (next() & 0x3F);
        }
        text += ch;
    }
    return text;
}

// The text the registry holds in UTF-16 up to its first NUL, as code points.
inline std::u32string HeldText(const std::vector<unsigned char>& abHeld)
{
    std::u32string text;
    for (std::size_t b = 0; b + 1 < abHeld.size(); b += 2) {
        char32_t ch = abHeld[b] | abHeld[b + 1] << 8;
        if (ch == 0)
            break;
        const bool bPair = ch >= 0xD800 && ch < 0xDC00 && b + 3 < abHeld.size() && abHeld[b + 3] >= 0xDC &&
                           abHeld[b + 3] < 0xE0;
        if (bPair) {
            ch = 0x10000 + ((ch - 0xD800) << 10) + ((abHeld[b + 2] | abHeld[b + 3] << 8) - 0xDC00);
            b += 2;
        }
        text += ch;
    }
    return text;
}

// What value i must be given as when the document says it is stored, or
// false when it may not say so.
inline bool StoredForm(MemoryRegistry& memory, std::size_t i, const MemoryRegistry::Value* pHeld,
                       std::u32string* pText, uint32_t* plNumber, bool* pbBeyond)
{
    std::string strRead;
    const Reading reading = pHeld == nullptr ? Reading::Unreadable : ReadingOf(memory, i, *pHeld, &strRead);
    *pbBeyond = reading == Reading::BeyondCodePage;
    if (reading == Reading::Exact && IsNumber(i))
        *plNumber = DwordOf(std::vector<unsigned char>(strRead.begin(), strRead.end()));
    else if (reading == Reading::Exact)  // the fake's code page is Latin-1: each byte its character
        for (const char ch : strRead)
            *pText += static_cast<unsigned char>(ch);
    else if (reading == Reading::BeyondCodePage)
        *pText = HeldText(pHeld->abData);
    return reading == Reading::Exact || reading == Reading::BeyondCodePage;
}

// Each value object after each "adapter" member of the document: its
// "value" or "old", then "stored", then for the name "beyondCodePage".
inline void RequireJsonGivesHeldValues(MemoryRegistry& memory, const MemoryRegistry::Keys& before,
                                       const std::string& strOut)
{
    constexpr const char* ADAPTER_MEMBER = "\"adapter\":\"";
    for (std::size_t nAdapter = strOut.find(ADAPTER_MEMBER); nAdapter != std::string::npos;) {
        std::size_t n = nAdapter + std::char_traits<char>::length(ADAPTER_MEMBER) - 1;
        const std::u32string adapter = JsonStringAt(strOut, n);
        const std::size_t nNext = strOut.find(ADAPTER_MEMBER, n);
        const std::string strSegment = strOut.substr(n, nNext == std::string::npos ? std::string::npos : nNext - n);
        nAdapter = nNext;
        if (adapter.size() != 1 || adapter[0] > 0xFF)
            continue;
        const auto key = before.find(ParametersPath(static_cast<char>(adapter[0])));
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            const std::string strName = std::string("\"") + ParameterValueName(i) + "\":{\"";
            std::size_t m = strSegment.find(strName);
            if (m == std::string::npos)
                continue;
            m = strSegment.find(':', m + strName.size()) + 1;
            const MemoryRegistry::Value* pHeld = nullptr;
            if (key != before.end()) {
                const auto value = key->second.find(ParameterValueName(i));
                pHeld = value != key->second.end() ? &value->second : nullptr;
            }
            std::u32string text;
            uint32_t lNumber = 0;
            bool bBeyond = false;
            const bool bMayBeStored = StoredForm(memory, i, pHeld, &text, &lNumber, &bBeyond);
            bool bSameValue = false;
            if (IsNumber(i)) {
                const std::size_t nDigits = strSegment.find_first_not_of("0123456789", m);
                bSameValue = strSegment.compare(m, nDigits - m, std::to_string(lNumber)) == 0;
                m = nDigits;
            } else {
                bSameValue = JsonStringAt(strSegment, m) == text;
            }
            const bool bStored = strSegment.compare(m, 14, ",\"stored\":true") == 0;
            FUZZ_REQUIRE(bStored || strSegment.compare(m, 15, ",\"stored\":false") == 0);
            FUZZ_REQUIRE(bStored == bMayBeStored);
            FUZZ_REQUIRE(!bStored || bSameValue);
            const std::string strBeyond = bBeyond ? ",\"beyondCodePage\":true" : ",\"beyondCodePage\":false";
            if (!IsNumber(i) && bMayBeStored)
                FUZZ_REQUIRE(strSegment.compare(m + (bStored ? 14 : 15), strBeyond.size(), strBeyond) == 0);
        }
    }
}

#endif
