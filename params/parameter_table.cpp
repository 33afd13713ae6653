#include "params/parameter_table.h"

#include "params/text_match.h"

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
    if (IsNumber(i))
        NumberOf(set, i) = PARAMETERS[i].lDefault;
    else
        set.acAdapterNodeName[0] = '\0';
}
