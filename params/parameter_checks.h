#ifndef VTNETCFG_PARAMS_PARAMETER_CHECKS_H
#define VTNETCFG_PARAMS_PARAMETER_CHECKS_H

#include <cstdint>

#include "params/ip_parameter_set.h"
#include "params/text_buffer.h"

// The five field texts of one save, as the dialog handed them over.
struct ParameterTexts {
    TextBuffer acNumber[NUMERIC_PARAMETER_COUNT];  // in NUMERIC_PARAMETERS order
    TextBuffer acNodeName;
    uint32_t lNodeNameCount;  // characters the field reported for acNodeName
};

// String ID a passed check yields: none.
constexpr int CHECKS_PASSED = 0;

// The six checks on converted values, in the order a save applies them.
// Returns CHECKS_PASSED or the string ID of the first check that fails.
int CheckParameterSet(const IpParameterSet& set, uint32_t lNodeNameCount);

// Converts the texts into *pSet and checks them. *pSet is complete only when
// the result is CHECKS_PASSED; otherwise the result is the failed check's
// string ID.
int ParseParameterTexts(const ParameterTexts& texts, IpParameterSet* pSet);

#endif
