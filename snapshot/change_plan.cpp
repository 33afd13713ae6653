#include "snapshot/change_plan.h"

#include <cstring>

namespace {

uint32_t Restore(RegistryAccess& registry, RegKey hKey, std::size_t i, const StoredValue& before)
{
    const char* pszName = ParameterValueName(i);
    if (!before.Present())
        return registry.DeleteValue(hKey, pszName);
    const ValueBytes& held = before.AsHeld();
    return registry.WriteValueAsHeld(hKey, pszName, before.Type(), held.Data(), held.Size());
}

// Whether the registry holds the value as it was read before the run. A
// value that cannot be read counts as changed, with that read's code in
// *plReadCode (0 for a value read, or found not there).
bool HeldAsBefore(RegistryAccess& registry, RegKey hKey, std::size_t i, const StoredValue& before,
                  uint32_t* plReadCode)
{
    ValueBytes now;
    uint32_t lType = 0;
    const uint32_t lReturnCode = now.Read(registry, &RegistryAccess::ReadValueAsHeld, hKey, ParameterValueName(i), &lType);
    const bool bRead = lReturnCode == RESULT_SUCCESS || lReturnCode == RESULT_FILE_NOT_FOUND;
    *plReadCode = bRead ? RESULT_SUCCESS : lReturnCode;
    if (!before.Present())
        return lReturnCode == RESULT_FILE_NOT_FOUND;
    const ValueBytes& held = before.AsHeld();
    return lReturnCode == RESULT_SUCCESS && lType == before.Type() && now.Size() == held.Size() &&
           std::memcmp(now.Data(), held.Data(), held.Size()) == 0;
}

}  // namespace

void PlanChanges(const StoredParameters& stored, const IpParameterSet& desired, ChangePlan* pPlan)
{
    pPlan->nWrites = 0;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        ParameterValueForm(desired, i, &pPlan->forms[i]);
        pPlan->abWrite[i] = !stored.values[i].Equals(pPlan->forms[i]);
        pPlan->nWrites += pPlan->abWrite[i] ? 1 : 0;
    }
}

void ApplyPlan(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored,
               const ChangePlan& plan, ApplyOutcome* pOutcome)
{
    *pOutcome = ApplyOutcome{};
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (!plan.abWrite[i])
            continue;
        const ValueForm& form = plan.forms[i];
        const uint32_t lReturnCode =
            registry.WriteValue(hKey, ParameterValueName(i), form.lType, form.abData, form.lSize);
        if (lReturnCode != RESULT_SUCCESS) {
            pOutcome->bWriteFailed = true;
            pOutcome->nFailedValue = i;
            pOutcome->lWriteCode = lReturnCode;
            // Read rather than written back at once: a write that was not
            // made leaves nothing to put back, and a restore that fails as
            // the write did would otherwise tell nothing.
            // A key deleted while held open holds nothing of the run.
            pOutcome->bFailedValueChanged =
                !HeldAsBefore(registry, hKey, i, stored.values[i], &pOutcome->alReadCode[i]) &&
                pOutcome->alReadCode[i] != RESULT_KEY_DELETED;
            pOutcome->abChanged[i] = pOutcome->bFailedValueChanged;
            break;
        }
        pOutcome->abChanged[i] = true;
    }
    if (pOutcome->bWriteFailed)
        UndoWrites(registry, hKey, stored, pOutcome);
}

void UndoWrites(RegistryAccess& registry, RegKey hKey, const StoredParameters& stored, ApplyOutcome* pOutcome)
{
    // The latest write first, so the key passes back through the states it came through.
    for (std::size_t i = PARAMETER_COUNT; i-- > 0;) {
        if (!pOutcome->abChanged[i])
            continue;
        // A delete answered "not there" may have left the value there, and
        // a call answered with a failure may have been made all the same.
        pOutcome->alRestoreCode[i] = Restore(registry, hKey, i, stored.values[i]);
        pOutcome->abChanged[i] = !HeldAsBefore(registry, hKey, i, stored.values[i], &pOutcome->alReadCode[i]);
    }
}
