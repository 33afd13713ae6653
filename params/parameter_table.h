#ifndef VTNETCFG_PARAMS_PARAMETER_TABLE_H
#define VTNETCFG_PARAMS_PARAMETER_TABLE_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"

// What the console tool tells about each of the five parameters, in their
// order (ParameterValueName gives the names).
struct ParameterInfo {
    bool bHasRange;        // min and max tell what is accepted, with pszRule if any
    uint32_t lMin;
    uint32_t lMax;
    const char* pszRule;   // the rest of what is accepted, or nullptr
};

const ParameterInfo& ParameterInfoOf(std::size_t i);

// The index of the value name, matched without regard to case, or PARAMETER_COUNT.
std::size_t FindParameter(const char* pszName, std::size_t nLength);

// The default a load shows for a value that cannot be read, into the set.
void SetDefault(IpParameterSet& set, std::size_t i);

// All five defaults.
IpParameterSet DefaultParameterSet();

#endif
