// The in-memory registry the fuzz targets start from, built from the input,
// and what they require of it afterwards. The input:
// operations, each a letter and its argument bytes (data is a length byte
// and that many bytes), up to the letter R. Other bytes are skipped.
//   K c           add the Parameters key of adapter c
//   L             add the Linkage key
//   V c n t data  store value n (0-4, the parameters in order) in adapter c's key
//   B t data      store "Bind" in the Linkage key
//   D c           refuse opens of adapter c's key
//   Q c           allow adapter c's key to be opened to query only
//   W n code      fail writes of value n with the code
//   F n code      fail the nth change (1-9) with the code
//   A n code      the same, the change made before the code comes back
//   J             the registry's code page is 932, with its lead bytes
//   U             the registry holds strings in UTF-16 (data is then as held)
//   N c data      U, then store adapter c's node name: each byte a character,
//                 one above 0x7F a Cyrillic one, which the code page cannot hold,
//                 a NUL one the end of the name with the rest held after it
// V stores any type and bytes: a name with a second string (REG_MULTI_SZ) or
// with more after its terminator, a number of another type (REG_SZ, big-endian).
#ifndef VTNETCFG_FUZZ_FUZZ_REGISTRY_H
#define VTNETCFG_FUZZ_FUZZ_REGISTRY_H

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "params/parameter_checks.h"
#include "tests/fakes/memory_registry.h"

inline std::vector<unsigned char> FuzzData(FuzzInput& input)
{
    const std::string str = input.Bytes(input.Byte());
    return std::vector<unsigned char>(str.begin(), str.end());
}

inline void BuildFuzzRegistry(FuzzInput& input, MemoryRegistry& memory)
{
    while (!input.Empty()) {
        const char chOp = static_cast<char>(input.Byte());
        switch (chOp) {
        case 'R':
            return;
        case 'K':
            memory.AddKey(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'L':
            memory.AddKey(LINKAGE_PATH_TEXT);
            break;
        case 'V': {
            const std::string strPath = ParametersPath(static_cast<char>(input.Byte()));
            const char* pszName = ParameterValueName(input.Byte() % PARAMETER_COUNT);
            const uint32_t lType = input.Byte();
            memory.SetValue(strPath, pszName, lType, FuzzData(input));
            break;
        }
        case 'B': {
            const uint32_t lType = input.Byte();
            memory.SetValue(LINKAGE_PATH_TEXT, BIND_VALUE_NAME, lType, FuzzData(input));
            break;
        }
        case 'D':
            memory.DenyAccess(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'Q':
            memory.AllowQueryOnly(ParametersPath(static_cast<char>(input.Byte())));
            break;
        case 'W': {
            const char* pszName = ParameterValueName(input.Byte() % PARAMETER_COUNT);
            memory.FailWrites(pszName, input.Byte() + 1u);  // never the success code
            break;
        }
        case 'J':
            memory.isLeadByte = Cp932LeadByte;
            break;
        case 'F':
        case 'A': {
            const int nChange = input.Byte() % 9 + 1;
            const uint32_t lReturnCode = input.Byte() + 1u;
            if (chOp == 'F')
                memory.FailNthChange(nChange, lReturnCode);
            else
                memory.FailNthChangeAfterMaking(nChange, lReturnCode);
            break;
        }
        case 'U':
            memory.bHoldsUtf16 = true;
            break;
        case 'N': {
            memory.bHoldsUtf16 = true;
            const std::string strPath = ParametersPath(static_cast<char>(input.Byte()));
            std::u16string wstrName;
            for (const unsigned char b : FuzzData(input))
                wstrName += static_cast<char16_t>(b < 0x80 ? b : 0x0400 + (b & 0x7F));
            memory.SetWideString(strPath, ParameterValueName(NODE_NAME_INDEX), wstrName);
            break;
        }
        }
    }
}

// What a load makes of value i held so: unreadable in its form (not four
// bytes; a name without its terminator in its first 17 bytes); read as less
// or other than held (a name with more than NULs after its terminator, held
// in UTF-16 of an odd size or as no string type; a number held as neither
// REG_DWORD nor REG_BINARY); a string that written back as read would not be held so, as
// beyond the code page; or read exactly. *pstrRead gets what it reads as,
// but when unreadable.
enum class Reading { Unreadable, Partial, BeyondCodePage, Exact };

inline Reading ReadingOf(MemoryRegistry& memory, std::size_t i, const MemoryRegistry::Value& held,
                         std::string* pstrRead)
{
    const std::vector<unsigned char> abRead = memory.AsRead(held).abData;
    const std::size_t nLength = std::find(abRead.begin(), abRead.end(), 0) - abRead.begin();
    if (IsNumber(i) ? abRead.size() != 4 : abRead.size() > NODE_NAME_SIZE || nLength >= NODE_NAME_SIZE)
        return Reading::Unreadable;
    *pstrRead = IsNumber(i) ? std::string(abRead.begin(), abRead.end())
                            : std::string(abRead.begin(), abRead.begin() + nLength);
    const bool bOddText = memory.bHoldsUtf16 && IsTextType(held.lType) && held.abData.size() % 2 != 0;
    const bool bMoreAfterEnd =
        std::any_of(abRead.begin() + nLength, abRead.end(), [](unsigned char b) { return b != 0; });
    if (IsNumber(i) ? held.lType != VALUE_TYPE_DWORD && held.lType != VALUE_TYPE_BINARY
                    : !IsTextType(held.lType) || bOddText || bMoreAfterEnd)
        return Reading::Partial;
    if (!IsTextType(held.lType))
        return Reading::Exact;
    std::vector<unsigned char> abRewritten(2 * abRead.size() + 1);
    auto lRewritten = static_cast<uint32_t>(abRewritten.size());
    const bool bRewrites =
        memory.AnsiTextAsHeld(reinterpret_cast<const char*>(abRead.data()), static_cast<uint32_t>(abRead.size()),
                        abRewritten.data(), &lRewritten) &&
        std::vector<unsigned char>(abRewritten.begin(), abRewritten.begin() + lRewritten) == held.abData;
    return bRewrites ? Reading::Exact : Reading::BeyondCodePage;
}

// No value that the command does not name (isNamed(path, i) false) holds
// anything else afterwards: one read exactly reads the same, though perhaps
// rewritten in a save's form; any other is held as it was, byte for byte.
// An absent one may take its default.
template <typename IsNamed>
void RequireUnnamedValuesKept(MemoryRegistry& memory, const MemoryRegistry::Keys& before, IsNamed isNamed)
{
    for (const auto& [strPath, values] : before)
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            const auto value = values.find(ParameterValueName(i));
            if (value == values.end() || isNamed(strPath, i))
                continue;
            const MemoryRegistry::Value* pNow = memory.Find(strPath, ParameterValueName(i));
            FUZZ_REQUIRE(pNow != nullptr);
            std::string strBefore;
            std::string strNow;
            if (ReadingOf(memory, i, value->second, &strBefore) == Reading::Exact)
                FUZZ_REQUIRE(ReadingOf(memory, i, *pNow, &strNow) == Reading::Exact && strNow == strBefore);
            else
                FUZZ_REQUIRE(*pNow == value->second);
        }
}

// The set now stored in the key passes every check, exactly as the dialog would load it.
inline void RequireValidSetStored(const MemoryRegistry& memory, const std::string& strPath)
{
    IpParameterSet set{};
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i) {
        const MemoryRegistry::Value* pValue = memory.Find(strPath, ParameterValueName(i));
        FUZZ_REQUIRE(pValue != nullptr && pValue->lType == VALUE_TYPE_DWORD && pValue->abData.size() == 4);
        NumberOf(set, i) = DwordOf(pValue->abData);
    }
    const MemoryRegistry::Value* pName = memory.Find(strPath, ParameterValueName(NODE_NAME_INDEX));
    FUZZ_REQUIRE(pName != nullptr && pName->lType == VALUE_TYPE_SZ);
    const std::vector<unsigned char> abName = memory.AsRead(*pName).abData;
    FUZZ_REQUIRE(!abName.empty() && abName.back() == 0);
    FUZZ_REQUIRE(CheckParameterSet(set, static_cast<uint32_t>(abName.size() - 1)) == CHECKS_PASSED);
}

#endif
