#include "console/desired_set.h"

#include <cstring>

#include "console/parameter_table.h"
#include "params/parameter_checks.h"

int DesiredSet(const CommandLine& line, const IpParameterSet& start, IpParameterSet* pDesired)
{
    const bool bResets = (line.pCommand->options & OPTION_NAMES) != 0;
    bool bAnyNamed = false;
    for (bool bNamed : line.abNamed)
        bAnyNamed = bAnyNamed || bNamed;

    *pDesired = start;
    // The name given on the command line may be of any length until checked.
    const char* pszNodeName = pDesired->acAdapterNodeName;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (bResets && (line.abNamed[i] || !bAnyNamed))
            SetDefault(*pDesired, i);
        else if (!line.abNamed[i])
            continue;
        else if (i == NODE_NAME_INDEX)
            pszNodeName = line.pszNodeName;
        else
            pDesired->*NUMERIC_PARAMETERS[i].plMember = line.alNumbers[i];
    }

    const std::size_t nLength = std::strlen(pszNodeName);
    const int nFailed = CheckParameterSet(*pDesired, static_cast<uint32_t>(nLength));
    if (nFailed == CHECKS_PASSED)
        std::memmove(pDesired->acAdapterNodeName, pszNodeName, nLength + 1);
    return nFailed;
}
