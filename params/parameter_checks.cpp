#include "params/parameter_checks.h"

#include <cstring>

#include "params/field_text.h"

namespace {

// A number within the limits the parameter table gives it.
template <std::size_t I>
bool WithinLimits(const IpParameterSet& set, uint32_t)
{
    const uint32_t lValue = NumberOf(set, I);
    return lValue >= PARAMETERS[I].lMin && lValue <= PARAMETERS[I].lMax;
}

bool MtuFitsBuffers(const IpParameterSet& set, uint32_t)
{
    // Wide arithmetic: judged on its own, the Buffer Size may be out of range.
    return static_cast<uint64_t>(MTU_BUFFERS_MAX) * set.lBufferSize >= set.lMTUSize;
}

bool HeaderSplitSizeInRange(const IpParameterSet& set, uint32_t)
{
    return (set.lHeaderSplitSize == 0 || set.lHeaderSplitSize >= HEADER_SPLIT_SIZE_MIN) &&
           set.lHeaderSplitSize < set.lBufferSize;
}

bool NodeNameLengthAllowed(const IpParameterSet&, uint32_t lNodeNameCount)
{
    return lNodeNameCount == 0 || lNodeNameCount == NODE_NAME_BYTES;
}

constexpr ParameterCheck CHECKS[PARAMETER_CHECK_COUNT] = {
    {IDS_MTU_SIZE_RANGE, IDS_MTU_SIZE_RANGE_TEXT, MTU_SIZE_INDEX, PARAMETER_COUNT, "out of range",
     WithinLimits<MTU_SIZE_INDEX>},
    {IDS_BUFFER_COUNT_RANGE, IDS_BUFFER_COUNT_RANGE_TEXT, BUFFER_COUNT_INDEX, PARAMETER_COUNT, "out of range",
     WithinLimits<BUFFER_COUNT_INDEX>},
    {IDS_BUFFER_SIZE_RANGE, IDS_BUFFER_SIZE_RANGE_TEXT, BUFFER_SIZE_INDEX, PARAMETER_COUNT, "out of range",
     WithinLimits<BUFFER_SIZE_INDEX>},
    {IDS_MTU_BUFFER_SIZE, IDS_MTU_BUFFER_SIZE_TEXT, MTU_SIZE_INDEX, BUFFER_SIZE_INDEX, "more than 23 x BufferSize",
     MtuFitsBuffers},
    {IDS_HEADER_SPLIT_SIZE_RANGE, IDS_HEADER_SPLIT_SIZE_RANGE_TEXT, HEADER_SPLIT_SIZE_INDEX, BUFFER_SIZE_INDEX,
     "out of range", HeaderSplitSizeInRange},
    {IDS_ADAPTER_NODE_NAME, IDS_ADAPTER_NODE_NAME_TEXT, NODE_NAME_INDEX, PARAMETER_COUNT,
     "not 16 characters", NodeNameLengthAllowed},
};

static_assert(MTU_BUFFERS_MAX == 23 && NODE_NAME_BYTES == 16, "the problems above state these limits");

}  // namespace

const ParameterCheck& ParameterCheckAt(std::size_t n)
{
    return CHECKS[n];
}

const ParameterCheck* FindParameterCheck(int nStringId)
{
    for (const ParameterCheck& check : CHECKS)
        if (check.nStringId == nStringId)
            return &check;
    return nullptr;
}

int CheckParameterSet(const IpParameterSet& set, uint32_t lNodeNameCount)
{
    for (const ParameterCheck& check : CHECKS)
        if (!check.pfnPasses(set, lNodeNameCount))
            return check.nStringId;
    return CHECKS_PASSED;
}

unsigned FailedParameterChecks(const IpParameterSet& set, uint32_t lNodeNameCount)
{
    unsigned failedChecks = 0;
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n)
        if (!CHECKS[n].pfnPasses(set, lNodeNameCount))
            failedChecks |= 1u << n;
    return failedChecks;
}

int ParseParameterTexts(const ParameterTexts& texts, IpParameterSet* pSet)
{
    for (std::size_t i = 0; i < NUMERIC_PARAMETER_COUNT; ++i)
        NumberOf(*pSet, i) = ConvertFieldText(texts.acNumber[i]);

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
    const ParameterCheck* pCheck = FindParameterCheck(nStringId);
    return pCheck != nullptr ? pCheck->pszMessage : "";
}
