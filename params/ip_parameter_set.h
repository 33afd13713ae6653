#ifndef VTNETCFG_PARAMS_IP_PARAMETER_SET_H
#define VTNETCFG_PARAMS_IP_PARAMETER_SET_H

#include <cstddef>
#include <cstdint>

#include "resources/resource.h"

// Room for the node name and its terminator, as the driver stores it.
constexpr std::size_t NODE_NAME_SIZE = 32;

// The five IP parameters of one adapter, for the span of one message.
struct IpParameterSet {
    uint32_t lMTUSize;
    uint32_t lBufferCount;
    uint32_t lBufferSize;
    uint32_t lHeaderSplitSize;
    char acAdapterNodeName[NODE_NAME_SIZE];
};

// One of the four numeric parameters: where it is stored, where it is shown,
// and what a load shows when the stored value cannot be read.
struct NumericParameter {
    const char* pszValueName;
    int nFieldId;
    uint32_t lDefault;
    uint32_t IpParameterSet::*plMember;
};

constexpr std::size_t NUMERIC_PARAMETER_COUNT = 4;

// In the order in which a load reads them and a save writes them.
constexpr NumericParameter NUMERIC_PARAMETERS[NUMERIC_PARAMETER_COUNT] = {
    {"MTUSize", IDC_MTU_SIZE, 8192, &IpParameterSet::lMTUSize},
    {"BufferCount", IDC_BUFFER_COUNT, 32, &IpParameterSet::lBufferCount},
    {"BufferSize", IDC_BUFFER_SIZE, 4096, &IpParameterSet::lBufferSize},
    {"HeaderSplitSize", IDC_HEADER_SPLIT_SIZE, 0, &IpParameterSet::lHeaderSplitSize},
};

// The node name comes last, after the four numbers; its default is the empty text.
constexpr const char* NODE_NAME_VALUE_NAME = "AdapterNodeName";
constexpr int NODE_NAME_FIELD_ID = IDC_ADAPTER_NODE_NAME;

// All five, numbered in their order: the four numbers, then the node name.
constexpr std::size_t PARAMETER_COUNT = NUMERIC_PARAMETER_COUNT + 1;
constexpr std::size_t NODE_NAME_INDEX = NUMERIC_PARAMETER_COUNT;

constexpr const char* ParameterValueName(std::size_t i)
{
    return i < NUMERIC_PARAMETER_COUNT ? NUMERIC_PARAMETERS[i].pszValueName : NODE_NAME_VALUE_NAME;
}

#endif
