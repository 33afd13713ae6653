#ifndef VTNETCFG_FUZZ_FUZZ_SUPPORT_H
#define VTNETCFG_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <vector>

#include "params/parameter_table.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// A broken property is a finding: report it and abort, so libFuzzer keeps the input.
#define FUZZ_REQUIRE(condition)                                                     \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__,   \
                         #condition);                                               \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

// Reads the fuzzer's bytes front to back; past the end every byte is 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* pbData, std::size_t nSize) : m_pb(pbData), m_nLeft(nSize) {}

    bool Empty() const { return m_nLeft == 0; }

    uint8_t Byte()
    {
        if (m_nLeft == 0)
            return 0;
        --m_nLeft;
        return *m_pb++;
    }

    // Up to nWanted bytes, fewer at the end of the input.
    std::string Bytes(std::size_t nWanted)
    {
        const std::size_t n = nWanted < m_nLeft ? nWanted : m_nLeft;
        std::string str(reinterpret_cast<const char*>(m_pb), n);
        m_pb += n;
        m_nLeft -= n;
        return str;
    }

    std::string Rest() { return Bytes(m_nLeft); }

private:
    const uint8_t* m_pb;
    std::size_t m_nLeft;
};

// The text up to its first NUL, in an allocation that ends with its
// terminator, so that AddressSanitizer sees any read past the text.
inline std::unique_ptr<char[]> ExactText(const std::string& strBytes)
{
    const std::size_t nLength = std::strlen(strBytes.c_str());
    std::unique_ptr<char[]> pText(new char[nLength + 1]);
    std::memcpy(pText.get(), strBytes.data(), nLength);
    pText[nLength] = '\0';
    return pText;
}

// The only keys the program may open: the Linkage key, or a Parameters key
// whose adapter character neither ends the path early nor adds a level, by
// characters of the code page: a lead byte there joins the backslash after it.
inline bool IsDriverKeyPath(const std::string& strPath, LeadByteTest isLeadByte)
{
    if (strPath == LINKAGE_KEY_PATH)
        return true;
    const std::string strTemplate = PARAMETERS_PATH_TEMPLATE;
    return strPath.size() == strTemplate.size() &&
           strPath.compare(0, ADAPTER_CHAR_INDEX, strTemplate, 0, ADAPTER_CHAR_INDEX) == 0 &&
           strPath.compare(ADAPTER_CHAR_INDEX + 1, std::string::npos, strTemplate,
                           ADAPTER_CHAR_INDEX + 1) == 0 &&
           strPath[ADAPTER_CHAR_INDEX] != '\\' && !isLeadByte(static_cast<unsigned char>(strPath[ADAPTER_CHAR_INDEX]));
}

inline bool IsParameterName(const std::string& strName)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (strName == ParameterValueName(i))
            return true;
    return false;
}

inline uint32_t DwordOf(const std::vector<unsigned char>& abData)
{
    return uint32_t{abData[0]} | uint32_t{abData[1]} << 8 | uint32_t{abData[2]} << 16 |
           uint32_t{abData[3]} << 24;
}

#endif
