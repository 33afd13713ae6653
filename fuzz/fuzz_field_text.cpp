// ConvertFieldText and FormatFieldNumber against models of their own: the
// conversion computed in 64 bits with the C library's character classes, the
// display form by snprintf.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "params/field_text.h"
#include "params/text_buffer.h"

namespace {

constexpr uint64_t MODULUS = uint64_t{1} << 32;

// The decimal conversion as the C standard describes it, in the "C" locale,
// reduced modulo 2^32 at every digit so that 64 bits never overflow.
uint32_t ModelConversion(const char* pszText)
{
    std::size_t i = 0;
    while (std::isspace(static_cast<unsigned char>(pszText[i])))
        ++i;
    const bool bNegative = pszText[i] == '-';
    if (pszText[i] == '-' || pszText[i] == '+')
        ++i;
    uint64_t lValue = 0;
    while (std::isdigit(static_cast<unsigned char>(pszText[i]))) {
        lValue = (lValue * 10 + static_cast<uint64_t>(pszText[i] - '0')) % MODULUS;
        ++i;
    }
    return static_cast<uint32_t>(bNegative ? (MODULUS - lValue) % MODULUS : lValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    // A field hands over at most TEXT_BUFFER_SIZE - 1 characters.
    FuzzInput input(pbData, nSize);
    const auto pText = ExactText(input.Bytes(TEXT_BUFFER_SIZE - 1));

    const uint32_t lValue = ConvertFieldText(pText.get());
    FUZZ_REQUIRE(lValue == ModelConversion(pText.get()));

    TextBuffer acShown;
    FormatFieldNumber(lValue, acShown);
    char acExpected[16];
    std::snprintf(acExpected, sizeof acExpected, "%d", static_cast<int32_t>(lValue));
    FUZZ_REQUIRE(std::strcmp(acShown, acExpected) == 0);
    // What a load shows, a save reads back unchanged.
    FUZZ_REQUIRE(ConvertFieldText(acShown) == lValue);
    return 0;
}
