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
// over the network a write can fail after the server has made it. Whatever
// a put-back is answered, the value is read back: only that read tells
// whether it is back.
struct ApplyOutcome {
    bool bWriteFailed;
    std::size_t nFailedValue;
    uint32_t lWriteCode;
    bool bFailedValueChanged;               // the failed write's value did not read back as it was
    bool abChanged[PARAMETER_COUNT];        // left changed: written and not read back as it was
    uint32_t alRestoreCode[PARAMETER_COUNT];  // what putting it back was answered, when not a success
    uint32_t alReadCode[PARAMETER_COUNT];     // why it could not be read back, or 0 when it was
};

void ApplyPlan(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored,
               const ChangePlan& plan, ApplyOutcome* pOutcome);

// Puts back every value the outcome holds changed, latest first, and reads
// each back: one that does not read as it was stays changed.
void UndoWrites(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored, ApplyOutcome* pOutcome);

#endif
