#ifndef VTNETCFG_SNAPSHOT_CHANGE_PLAN_H
#define VTNETCFG_SNAPSHOT_CHANGE_PLAN_H

#include <cstddef>
#include <cstdint>

#include "registry/driver_registry.h"
#include "snapshot/stored_values.h"

// What a set writes: each value whose stored form differs from the form a
// save gives the checked set, in the order a save writes them.
struct ChangePlan {
    ValueForm forms[PARAMETER_COUNT];
    bool abWrite[PARAMETER_COUNT];
    std::size_t nWrites;
};

void PlanChanges(const StoredParameters& stored, const IpParameterSet& desired, ChangePlan* pPlan);

// How a run of the plan ended. After a failed write, every value written
// before it is put back as it was read, an absent one deleted again; so is
// the value of the failed write itself unless it reads back as it was, since
// over the network a write can fail after the server has made it.
struct ApplyOutcome {
    bool bWriteFailed;
    std::size_t nFailedValue;
    uint32_t lWriteCode;
    bool bFailedValueChanged;               // the failed write's value did not read back as it was
    bool abChanged[PARAMETER_COUNT];        // left changed: written and not put back
    uint32_t alRestoreCode[PARAMETER_COUNT];  // for those: the restore's failure, or 0
};

void ApplyPlan(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored,
               const ChangePlan& plan, ApplyOutcome* pOutcome);

// Puts back every value the outcome holds changed, latest first; a value
// whose restore fails stays changed, with the restore's code.
void UndoWrites(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored, ApplyOutcome* pOutcome);

#endif
