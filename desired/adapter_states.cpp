#include "desired/adapter_states.h"

#include "registry/driver_registry.h"

uint32_t ReadAdapterState(RegistryAccess& registry, KeyAccess access, AdapterState* pState, ReadFailure* pFailure)
{
    CopyPathTemplate(pState->acRegPath);
    PutAdapterChar(pState->acRegPath, pState->cAdapter);
    pFailure->nValue = PARAMETER_COUNT;
    pFailure->lCode = OpenParametersKey(registry, access, pState->hKey, pState->acRegPath);
    if (pFailure->lCode == RESULT_SUCCESS)
        pFailure->lCode = ReadStoredParameters(registry, pState->hKey, &pState->stored, &pFailure->nValue);
    return pFailure->lCode;
}

uint32_t ReadAdapterStates(RegistryAccess& registry, KeyAccess access, AdapterStates* pStates,
                           std::size_t* pnFailed, ReadFailure* pFailure)
{
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        *pnFailed = n;
        if (ReadAdapterState(registry, access, &pStates->adapters[n], pFailure) != RESULT_SUCCESS)
            return pFailure->lCode;
    }
    *pnFailed = pStates->nAdapters;
    return RESULT_SUCCESS;
}

namespace {

Refusal PlanAdapterState(const ValueRequest& request, AdapterState* pState)
{
    BuildDesiredSet(request, pState->stored, &pState->desired);
    if (!MayBeWritten(pState->desired)) {
        DesiredSet own;
        BuildDesiredSet(request, &own);
        if (!MayBeWritten(own))
            return Refusal::OfRequest;
    }
    // The request's own name passed its check, so the set holds every value.
    PlanChanges(pState->stored, pState->desired.set, &pState->plan);
    return MayBeWritten(pState->desired) || pState->plan.nWrites == 0 ? Refusal::None : Refusal::ByStored;
}

}  // namespace

std::size_t PlanAdapterStates(const ValueRequest* pRequests, AdapterStates* pStates)
{
    std::size_t nRefused = pStates->nAdapters;
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        AdapterState& state = pStates->adapters[n];
        state.refusal = PlanAdapterState(pRequests[n], &state);
        if (state.refusal == Refusal::OfRequest)
            return n;
        if (state.refusal == Refusal::ByStored && nRefused == pStates->nAdapters)
            nRefused = n;
    }
    return nRefused;
}

std::size_t ApplyAdapterStates(RegistryAccess& registry, AdapterStates* pStates)
{
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        AdapterState& state = pStates->adapters[n];
        ApplyPlan(registry, state.hKey, state.stored, state.plan, &state.outcome);
        if (!state.outcome.bWriteFailed)
            continue;
        for (std::size_t nEarlier = n; nEarlier-- > 0;) {
            AdapterState& earlier = pStates->adapters[nEarlier];
            UndoWrites(registry, earlier.hKey, earlier.stored, &earlier.outcome);
        }
        return n;
    }
    return pStates->nAdapters;
}

std::size_t PlannedWrites(const AdapterStates& states, std::size_t* pnAdapters)
{
    std::size_t nWrites = 0;
    *pnAdapters = 0;
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        nWrites += states.adapters[n].plan.nWrites;
        *pnAdapters += states.adapters[n].plan.nWrites != 0 ? 1 : 0;
    }
    return nWrites;
}

void CloseAdapterStates(RegistryAccess& registry, AdapterStates* pStates)
{
    for (std::size_t n = 0; n < pStates->nAdapters; ++n)
        CloseOpenKey(registry, pStates->adapters[n].hKey);
}
