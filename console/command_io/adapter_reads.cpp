#include "console/command_io/adapter_reads.h"

#include "console/command_line/exit_codes.h"
#include "registry/driver_registry.h"

namespace {

int ReportValueReadFailure(CommandSession& session, const char* pszPath, std::size_t nValue, uint32_t lCode)
{
    session.Error().Text("cannot read ").Text(ParameterValueName(nValue)).Text(" under ");
    WriteKeyName(session.err, pszPath);
    session.EndWithCode(lCode);
    return EXIT_NOT_READABLE;
}

}  // namespace

int ReadAdapterValues(CommandSession& session, const AdapterKey& key, StoredParameters* pStored)
{
    std::size_t nFailed = 0;
    const uint32_t lReturnCode = ReadStoredParameters(*session.pRegistry, key.hKey, pStored, &nFailed);
    if (lReturnCode == RESULT_SUCCESS)
        return EXIT_OK;
    return ReportValueReadFailure(session, key.acRegPath, nFailed, lReturnCode);
}

int QueryAdapterValues(CommandSession& session, const CommandLine& line, AdapterKey* pKey,
                       StoredParameters* pStored)
{
    int nExit = OpenAdapterKey(session, line, KeyAccess::Query, pKey);
    if (nExit != EXIT_OK)
        return nExit;
    nExit = ReadAdapterValues(session, *pKey, pStored);
    CloseOpenKey(*session.pRegistry, pKey->hKey);
    return nExit;
}

int ReadPresentAdapters(CommandSession& session, const CommandLine& line, AdapterStates* pStates)
{
    const int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    RegistryAccess& registry = *session.pRegistry;
    // The adapters named, or every one from 1 to 9 whose key is there.
    const bool bNamed = line.nAdapters != 0;
    pStates->nAdapters = bNamed ? line.nAdapters : DESIRED_ADAPTER_MAX;
    for (std::size_t n = 0; n < pStates->nAdapters; ++n) {
        pStates->adapters[n].cAdapter = bNamed ? line.acAdapters[n] : DesiredAdapterAt(n);
        pStates->adapters[n].bOptional = !bNamed;
    }
    std::size_t nFailed = 0;
    ReadFailure failure{};
    const uint32_t lCode = ReadAdapterStates(registry, KeyAccess::Query, pStates, &nFailed, &failure);
    CloseAdapterStates(registry, pStates);
    if (lCode != RESULT_SUCCESS)
        return ReportReadFailure(session, line, pStates->adapters[nFailed], failure, KeyAccess::Query);
    return EXIT_OK;
}

int ReportReadFailure(CommandSession& session, const CommandLine& line, const AdapterState& state,
                      const ReadFailure& failure, KeyAccess access)
{
    if (failure.nValue == PARAMETER_COUNT)
        return ReportOpenFailure(session, line, state.cAdapter, state.acRegPath, failure.lCode, access);
    return ReportValueReadFailure(session, state.acRegPath, failure.nValue, failure.lCode);
}
