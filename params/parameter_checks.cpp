#include "params/parameter_checks.h"

#include <cstring>

#include "params/field_text.h"

namespace {

bool InRange(uint32_t lValue, uint32_t lMin, uint32_t lMax)
{
    return lValue >= lMin && lValue <= lMax;
}

}  // namespace

int CheckParameterSet(const IpParameterSet& set, uint32_t lNodeNameCount)
{
    if (!InRange(set.lMTUSize, MTU_SIZE_MIN, MTU_SIZE_MAX))
        return IDS_MTU_SIZE_RANGE;
    if (!InRange(set.lBufferCount, BUFFER_COUNT_MIN, BUFFER_COUNT_MAX))
        return IDS_BUFFER_COUNT_RANGE;
    if (!InRange(set.lBufferSize, BUFFER_SIZE_MIN, BUFFER_SIZE_MAX))
        return IDS_BUFFER_SIZE_RANGE;
    // Cannot overflow: the Buffer Size has passed its range check.
    if (MTU_BUFFERS_MAX * set.lBufferSize < set.lMTUSize)
        return IDS_MTU_BUFFER_SIZE;
    if ((set.lHeaderSplitSize != 0 && set.lHeaderSplitSize < HEADER_SPLIT_SIZE_MIN) ||
        set.lHeaderSplitSize >= set.lBufferSize)
        return IDS_HEADER_SPLIT_SIZE_RANGE;
    if (lNodeNameCount != 0 && lNodeNameCount != NODE_NAME_LENGTH)
        return IDS_ADAPTER_NODE_NAME;
    return CHECKS_PASSED;
}

int ParseParameterTexts(const ParameterTexts& texts, IpParameterSet* pSet)
{
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        pSet->*NUMERIC_PARAMETERS[i].plMember = ConvertFieldText(texts.acNumber[i]);

    const int nFailed = CheckParameterSet(*pSet, texts.lNodeNameCount);
    if (nFailed != CHECKS_PASSED)
        return nFailed;

    // A passed name has 0 or 16 characters, so it fits with its terminator.
    std::memcpy(pSet->acAdapterNodeName, texts.acNodeName, texts.lNodeNameCount);
    pSet->acAdapterNodeName[texts.lNodeNameCount] = '\0';
    return CHECKS_PASSED;
}

const char* CheckMessageText(int nStringId)
{
    switch (nStringId) {
    case IDS_MTU_SIZE_RANGE:
        return IDS_MTU_SIZE_RANGE_TEXT;
    case IDS_BUFFER_COUNT_RANGE:
        return IDS_BUFFER_COUNT_RANGE_TEXT;
    case IDS_BUFFER_SIZE_RANGE:
        return IDS_BUFFER_SIZE_RANGE_TEXT;
    case IDS_HEADER_SPLIT_SIZE_RANGE:
        return IDS_HEADER_SPLIT_SIZE_RANGE_TEXT;
    case IDS_MTU_BUFFER_SIZE:
        return IDS_MTU_BUFFER_SIZE_TEXT;
    case IDS_ADAPTER_NODE_NAME:
        return IDS_ADAPTER_NODE_NAME_TEXT;
    }
    return "";
}
