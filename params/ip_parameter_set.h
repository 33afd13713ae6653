#ifndef VTNETCFG_PARAMS_IP_PARAMETER_SET_H
#define VTNETCFG_PARAMS_IP_PARAMETER_SET_H

#include <cstddef>
#include <cstdint>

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

// The five numbered in the order in which a load reads them and a save
// writes them: the four numbers, then the node name.
constexpr std::size_t MTU_SIZE_INDEX = 0;
constexpr std::size_t BUFFER_COUNT_INDEX = 1;
constexpr std::size_t BUFFER_SIZE_INDEX = 2;
constexpr std::size_t HEADER_SPLIT_SIZE_INDEX = 3;
constexpr std::size_t NODE_NAME_INDEX = 4;
constexpr std::size_t NUMERIC_PARAMETER_COUNT = NODE_NAME_INDEX;
constexpr std::size_t PARAMETER_COUNT = NODE_NAME_INDEX + 1;

#endif
