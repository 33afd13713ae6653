#ifndef VTNETCFG_DESIRED_DESIRED_SET_H
#define VTNETCFG_DESIRED_DESIRED_SET_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"
#include "params/parameter_checks.h"
#include "snapshot/stored_values.h"

// What a command asks of each value: a value given, its default, or, for
// the rest, the value it has now.
struct ValueRequest {
    bool abGiven[PARAMETER_COUNT] = {};
    bool abReset[PARAMETER_COUNT] = {};
    uint32_t alNumbers[NUMERIC_PARAMETER_COUNT] = {};
    const char* pszNodeName = "";  // of any length until it is checked
};

// Where a value of the desired set comes from, as messages name it.
enum class ValueOrigin : unsigned char {
    Stored,   // read from the registry
    Default,  // absent, unreadable or reset: the default
    Given,    // by the command
};

// The set a request asks for, and whether it may be written.
struct DesiredSet {
    IpParameterSet set;  // its node name only when that fits NODE_NAME_SIZE
    const char* pszNodeName;
    ValueOrigin origins[PARAMETER_COUNT];
    // A value not read as held (HeldFormOf), which the request would
    // replace with its default or with what it reads as without naming it;
    // or PARAMETER_COUNT.
    std::size_t nUnreadable;
    int nFailedCheck;  // CHECKS_PASSED or the string ID of the first check that fails
    unsigned failedChecks;  // every check that fails (FailedParameterChecks)
};

// The request applied to the stored values; the set is refused for an
// unreadable value it leaves alone before it is put through the six checks.
void BuildDesiredSet(const ValueRequest& request, const StoredParameters& stored, DesiredSet* pDesired);

// The same without a registry: the values not given are the defaults.
void BuildDesiredSet(const ValueRequest& request, DesiredSet* pDesired);

inline bool MayBeWritten(const DesiredSet& desired)
{
    return desired.nUnreadable == PARAMETER_COUNT && desired.nFailedCheck == CHECKS_PASSED;
}

#endif
