#include "params/parameter_table.h"

#include "params/text_match.h"
#include "params/parameter_checks.h"

namespace {

constexpr ParameterInfo PARAMETER_INFO[PARAMETER_COUNT] = {
    {true, MTU_SIZE_MIN, MTU_SIZE_MAX, "at most 23 x BufferSize"},
    {true, BUFFER_COUNT_MIN, BUFFER_COUNT_MAX, nullptr},
    {true, BUFFER_SIZE_MIN, BUFFER_SIZE_MAX, nullptr},
    {false, 0, 0, "0, or 24 up to BufferSize - 1"},
    {false, 0, 0, "empty, or exactly 16 characters"},
};

static_assert(MTU_BUFFERS_MAX == 23 && HEADER_SPLIT_SIZE_MIN == 24 && NODE_NAME_LENGTH == 16,
              "the rule texts above state these limits");

}  // namespace

const ParameterInfo& ParameterInfoOf(std::size_t i)
{
    return PARAMETER_INFO[i];
}

std::size_t FindParameter(const char* pszName, std::size_t nLength)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (EqualNoCase(ParameterValueName(i), pszName, nLength))
            return i;
    return PARAMETER_COUNT;
}

IpParameterSet DefaultParameterSet()
{
    IpParameterSet set;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        SetDefault(set, i);
    return set;
}

void SetDefault(IpParameterSet& set, std::size_t i)
{
    if (i == NODE_NAME_INDEX)
        set.acAdapterNodeName[0] = '\0';
    else
        set.*NUMERIC_PARAMETERS[i].plMember = NUMERIC_PARAMETERS[i].lDefault;
}
