#ifndef VTNETCFG_CONSOLE_REPORTS_WRITTEN_ADAPTER_H
#define VTNETCFG_CONSOLE_REPORTS_WRITTEN_ADAPTER_H

#include "desired/adapter_states.h"
#include "snapshot/change_plan.h"
#include "snapshot/stored_values.h"

// One adapter of a run that writes: its key, what it held, what it was
// given, its plan and how its writes ended.
struct WrittenAdapter {
    const char* pszPath;
    const StoredParameters* pStored;
    const IpParameterSet* pDesired;
    const ChangePlan* pPlan;
    const ApplyOutcome* pOutcome;
};

inline WrittenAdapter WrittenAdapterOf(const AdapterState& state)
{
    return {state.acRegPath, &state.stored, &state.desired.set, &state.plan, &state.outcome};
}

#endif
