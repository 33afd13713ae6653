#include "desired/adapter_states.h"

#include "registry/driver_registry.h"

namespace {

std::size_t EveryAdapterEntry(const DesiredFile& file)
{
    std::size_t n = 0;
    while (n < file.nAdapters && file.adapters[n].cAdapter != EVERY_ADAPTER)
        ++n;
    return n;
}

bool NamedByEntry(const DesiredFile& file, char cAdapter)
{
    for (std::size_t n = 0; n < file.nAdapters; ++n)
        if (file.adapters[n].cAdapter == cAdapter)
            return true;
    return false;
}

void AddState(AdapterStates* pStates, char cAdapter, const ValueRequest& request, bool bOptional)
{
    AdapterState& state = pStates->adapters[pStates->nAdapters++];
    state.cAdapter = cAdapter;
    state.request = request;
    state.bOptional = bOptional;
}

}  // namespace

ValueRequest EntryRequest(const DesiredFile& file, const ValueRequest* pRequests, std::size_t n)
{
    ValueRequest request = pRequests[n];
    const std::size_t nEvery = EveryAdapterEntry(file);
    if (nEvery == file.nAdapters)
        return request;
    const ValueRequest& every = pRequests[nEvery];
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (request.abGiven[i] || !every.abGiven[i])
            continue;
        request.abGiven[i] = true;
        if (IsNumber(i))
            request.alNumbers[i] = every.alNumbers[i];
        else
            request.pszNodeName = every.pszNodeName;
    }
    return request;
}

void StartAdapterStates(const DesiredFile& file, const ValueRequest* pRequests, AdapterStates* pStates)
{
    pStates->nAdapters = 0;
    for (std::size_t n = 0; n < file.nAdapters; ++n) {
        const char cAdapter = file.adapters[n].cAdapter;
        if (cAdapter != EVERY_ADAPTER) {
            AddState(pStates, cAdapter, EntryRequest(file, pRequests, n), false);
            continue;
        }
        for (std::size_t nOther = 0; nOther < DESIRED_ADAPTER_MAX; ++nOther) {
            const char cOther = DesiredAdapterAt(nOther);
            if (!NamedByEntry(file, cOther))
                AddState(pStates, cOther, pRequests[n], true);
        }
    }
}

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
    std::size_t nKept = 0;
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        AdapterState& state = pStates->adapters[nKept];
        if (n != nKept) {
            // Over one left out: what is asked moves down, and the read fills in the rest.
            const AdapterState& next = pStates->adapters[n];
            state.cAdapter = next.cAdapter;
            state.request = next.request;
            state.bOptional = next.bOptional;
        }
        *pnFailed = nKept;
        const uint32_t lCode = ReadAdapterState(registry, access, &state, pFailure);
        const bool bAbsent = lCode == RESULT_FILE_NOT_FOUND && pFailure->nValue == PARAMETER_COUNT;
        if (bAbsent && state.bOptional)
            continue;
        if (lCode != RESULT_SUCCESS) {
            pStates->nAdapters = nKept + 1;
            return lCode;
        }
        ++nKept;
    }
    pStates->nAdapters = nKept;
    *pnFailed = nKept;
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

std::size_t PlanAdapterStates(AdapterStates* pStates)
{
    std::size_t nRefused = pStates->nAdapters;
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        AdapterState& state = pStates->adapters[n];
        state.refusal = PlanAdapterState(state.request, &state);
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
