// ArgumentText and GetAdapterNumber over arbitrary command lines, with no
// double-byte code page and with a lead-byte table taken from the input.
// Each command line sits in an allocation of its exact size, so a read past
// its terminator is caught; the results must agree with index-based models.
//
// Input: one mode byte (odd: the next 32 bytes are a lead-byte bitmap), then
// the command line.

#include <cstdint>
#include <cstring>

#include "controller/adapter_argument.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr std::size_t LEAD_BITMAP_SIZE = 256 / 8;

bool g_abLeadByte[256];

bool NoLeadBytes(unsigned char)
{
    return false;
}

bool TableLeadByte(unsigned char ch)
{
    return g_abLeadByte[ch];
}

std::size_t ModelArgumentOffset(const char* pszLine, bool bLeadBytes)
{
    const std::size_t nLength = std::strlen(pszLine);
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(pszLine[i]); };
    std::size_t i = 0;
    if (nLength > 0 && pszLine[0] == '"') {
        i = 1;
        while (i < nLength && pszLine[i] != '"')
            i += bLeadBytes && g_abLeadByte[byteAt(i)] && i + 1 < nLength ? 2 : 1;
        if (i < nLength)
            ++i;  // the closing quote
    } else {
        while (i < nLength && byteAt(i) > 0x20)
            ++i;
    }
    while (i < nLength && byteAt(i) <= 0x20)
        ++i;
    return i;
}

char ModelAdapterNumber(const char* pszArgument)
{
    const char* pDash = std::strchr(pszArgument, '-');
    return pDash != nullptr ? pDash[1] : '\0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    FuzzInput input(pbData, nSize);
    const bool bLeadBytes = (input.Byte() & 1) != 0;
    std::memset(g_abLeadByte, 0, sizeof g_abLeadByte);
    if (bLeadBytes) {
        const std::string strBitmap = input.Bytes(LEAD_BITMAP_SIZE);
        for (std::size_t ch = 0; ch < 256; ++ch) {
            const std::size_t nByte = ch / 8;
            g_abLeadByte[ch] =
                nByte < strBitmap.size() && (static_cast<unsigned char>(strBitmap[nByte]) >> ch % 8 & 1);
        }
    }
    const auto pLine = ExactText(input.Rest());
    const std::size_t nLength = std::strlen(pLine.get());

    const char* pszArgument = ArgumentText(pLine.get(), bLeadBytes ? TableLeadByte : NoLeadBytes);
    FUZZ_REQUIRE(pszArgument >= pLine.get() && pszArgument <= pLine.get() + nLength);
    FUZZ_REQUIRE(static_cast<std::size_t>(pszArgument - pLine.get()) ==
                 ModelArgumentOffset(pLine.get(), bLeadBytes));
    FUZZ_REQUIRE(GetAdapterNumber(pszArgument) == ModelAdapterNumber(pszArgument));
    // Any text at all, not only what ArgumentText leaves.
    FUZZ_REQUIRE(GetAdapterNumber(pLine.get()) == ModelAdapterNumber(pLine.get()));
    return 0;
}
