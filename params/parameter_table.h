#ifndef VTNETCFG_PARAMS_PARAMETER_TABLE_H
#define VTNETCFG_PARAMS_PARAMETER_TABLE_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"
#include "resources/resource.h"

// What the driver accepts.
constexpr uint32_t MTU_SIZE_MIN = 140;
constexpr uint32_t MTU_SIZE_MAX = 65280;
constexpr uint32_t BUFFER_COUNT_MIN = 8;
constexpr uint32_t BUFFER_COUNT_MAX = 128;
constexpr uint32_t BUFFER_SIZE_MIN = 512;
constexpr uint32_t BUFFER_SIZE_MAX = 65536;
// The driver needs the largest frame to fit into this many buffers.
constexpr uint32_t MTU_BUFFERS_MAX = 23;
constexpr uint32_t HEADER_SPLIT_SIZE_MIN = 24;
// The node name's length, in bytes of the ANSI code page, as the driver
// counts it. The texts say "characters", as the people who type a name
// count: the same in a single-byte code page, as the dialog's users have.
constexpr uint32_t NODE_NAME_BYTES = 16;

// A DWORD number, or the node name: a string of the ANSI code page.
enum class ParameterKind : unsigned char {
    Number,
    Text,
};

// Everything known about one parameter: its value name in the registry, its
// field in the dialog, its kind and, for a number, its place in the set and
// the default a load shows when the stored value cannot be read (the node
// name's is the empty text); then what is accepted, as help and show tell it.
struct Parameter {
    const char* pszValueName;
    int nFieldId;
    ParameterKind kind;
    uint32_t IpParameterSet::*plMember;
    uint32_t lDefault;
    bool bHasRange;       // lMin and lMax tell what is accepted, with pszRule if any
    uint32_t lMin;
    uint32_t lMax;
    const char* pszRule;  // the rest of what is accepted, or nullptr
};

// The checks themselves, in the order a save applies them, are in
// params/parameter_checks.h; each names the parameter it judges by its index.
constexpr Parameter PARAMETERS[PARAMETER_COUNT] = {
    {"MTUSize", IDC_MTU_SIZE, ParameterKind::Number, &IpParameterSet::lMTUSize, 8192,
     true, MTU_SIZE_MIN, MTU_SIZE_MAX, "at most 23 x BufferSize"},
    {"BufferCount", IDC_BUFFER_COUNT, ParameterKind::Number, &IpParameterSet::lBufferCount, 32,
     true, BUFFER_COUNT_MIN, BUFFER_COUNT_MAX, nullptr},
    {"BufferSize", IDC_BUFFER_SIZE, ParameterKind::Number, &IpParameterSet::lBufferSize, 4096,
     true, BUFFER_SIZE_MIN, BUFFER_SIZE_MAX, nullptr},
    {"HeaderSplitSize", IDC_HEADER_SPLIT_SIZE, ParameterKind::Number, &IpParameterSet::lHeaderSplitSize, 0,
     false, 0, 0, "0, or 24 up to BufferSize - 1"},
    {"AdapterNodeName", IDC_ADAPTER_NODE_NAME, ParameterKind::Text, nullptr, 0,
     false, 0, 0, "empty, or exactly 16 characters"},
};

static_assert(MTU_BUFFERS_MAX == 23 && HEADER_SPLIT_SIZE_MIN == 24 && NODE_NAME_BYTES == 16,
              "the rule texts above state these limits");
static_assert(PARAMETERS[MTU_SIZE_INDEX].plMember == &IpParameterSet::lMTUSize &&
                  PARAMETERS[BUFFER_COUNT_INDEX].plMember == &IpParameterSet::lBufferCount &&
                  PARAMETERS[BUFFER_SIZE_INDEX].plMember == &IpParameterSet::lBufferSize &&
                  PARAMETERS[HEADER_SPLIT_SIZE_INDEX].plMember == &IpParameterSet::lHeaderSplitSize &&
                  PARAMETERS[NODE_NAME_INDEX].kind == ParameterKind::Text,
              "the indexes name the table's entries");

constexpr const char* ParameterValueName(std::size_t i)
{
    return PARAMETERS[i].pszValueName;
}

constexpr bool IsNumber(std::size_t i)
{
    return PARAMETERS[i].kind == ParameterKind::Number;
}

// A numeric parameter's value in the set.
inline uint32_t& NumberOf(IpParameterSet& set, std::size_t i)
{
    return set.*PARAMETERS[i].plMember;
}

inline uint32_t NumberOf(const IpParameterSet& set, std::size_t i)
{
    return set.*PARAMETERS[i].plMember;
}

// The index of the value name, matched without regard to case, or PARAMETER_COUNT.
std::size_t FindParameter(const char* pszName, std::size_t nLength);

// The default a load shows for a value that cannot be read, into the set.
void SetDefault(IpParameterSet& set, std::size_t i);

// All five defaults.
IpParameterSet DefaultParameterSet();

#endif
