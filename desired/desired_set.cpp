#include "desired/desired_set.h"

#include <cstring>

#include "params/parameter_table.h"

namespace {

void ApplyRequest(const ValueRequest& request, DesiredSet* pDesired)
{
    pDesired->pszNodeName = pDesired->set.acAdapterNodeName;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (request.abReset[i]) {
            SetDefault(pDesired->set, i);
            pDesired->origins[i] = ValueOrigin::Default;
        } else if (request.abGiven[i]) {
            if (!IsNumber(i))
                pDesired->pszNodeName = request.pszNodeName;
            else
                NumberOf(pDesired->set, i) = request.alNumbers[i];
            pDesired->origins[i] = ValueOrigin::Given;
        }
    }
    const std::size_t nLength = std::strlen(pDesired->pszNodeName);
    pDesired->nFailedCheck = CheckParameterSet(pDesired->set, static_cast<uint32_t>(nLength));
    pDesired->failedChecks = FailedParameterChecks(pDesired->set, static_cast<uint32_t>(nLength));
    // A name that fits completes the set even where a check fails, so that
    // a refused set still tells what writing it would change.
    if (nLength < NODE_NAME_SIZE)
        std::memmove(pDesired->set.acAdapterNodeName, pDesired->pszNodeName, nLength + 1);
}

}  // namespace

void BuildDesiredSet(const ValueRequest& request, const StoredParameters& stored, DesiredSet* pDesired)
{
    pDesired->set = stored.effective;
    pDesired->nUnreadable = PARAMETER_COUNT;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        pDesired->origins[i] = IsStoredReadably(stored, i) ? ValueOrigin::Stored : ValueOrigin::Default;
        // The default stands in for bytes that are really there, and what
        // the rest of the inexact forms read as is not what they hold: they
        // are replaced only when the request names the value.
        const bool bUnreadable = HeldFormOf(stored, i) != HeldForm::Exact;
        if (bUnreadable && !request.abGiven[i] && !request.abReset[i] &&
            pDesired->nUnreadable == PARAMETER_COUNT)
            pDesired->nUnreadable = i;
    }
    ApplyRequest(request, pDesired);
}

void BuildDesiredSet(const ValueRequest& request, DesiredSet* pDesired)
{
    pDesired->set = DefaultParameterSet();
    pDesired->nUnreadable = PARAMETER_COUNT;
    for (ValueOrigin& origin : pDesired->origins)
        origin = ValueOrigin::Default;
    ApplyRequest(request, pDesired);
}
