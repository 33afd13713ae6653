// capture: the desired-state file that describes this machine's adapters as
// they are, each value as a save would store it.
#include "console/commands.h"
#include "console/exit_codes.h"
#include "console/json_writer.h"
#include "console/value_forms.h"
#include "console/value_problems.h"
#include "desired/adapter_states.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"

namespace {

constexpr char FIRST_ADAPTER = '1';

void WriteCapturedFile(CommandSession& session, const AdapterStates& states)
{
    JsonWriter json(session.out, session.platform);
    json.BeginObject().Key("adapters").BeginArray();
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        json.BeginObject();
        WriteInstanceJson(json, states.adapters[n].cAdapter, states.adapters[n].stored.effective);
        json.EndObject();
    }
    json.EndArray().EndObject().End();
}

}  // namespace

int ReadPresentAdapters(CommandSession& session, const CommandLine& line, AdapterStates* pStates)
{
    int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    RegistryAccess& registry = *session.pRegistry;
    // The adapters named, or every one from 1 to 9 whose key is there.
    const bool bNamed = line.nAdapters != 0;
    const std::size_t nCandidates = bNamed ? line.nAdapters : DESIRED_ADAPTER_MAX;
    for (std::size_t n = 0; n < nCandidates && nExit == EXIT_OK; ++n) {
        AdapterState& state = pStates->adapters[pStates->nAdapters];
        state.cAdapter = bNamed ? line.acAdapters[n] : static_cast<char>(FIRST_ADAPTER + n);
        ReadFailure failure{};
        if (ReadAdapterState(registry, KeyAccess::Query, &state, &failure) == RESULT_SUCCESS) {
            ++pStates->nAdapters;
        } else if (bNamed || failure.nValue != PARAMETER_COUNT || failure.lCode != RESULT_FILE_NOT_FOUND) {
            ++pStates->nAdapters;
            nExit = ReportReadFailure(session, line, state, failure, KeyAccess::Query);
        }
        CloseOpenKey(registry, state.hKey);
    }
    return nExit;
}

int RunCaptureCommand(const CommandLine& line, CommandSession& session)
{
    AdapterStates states;
    const int nExit = ReadPresentAdapters(session, line, &states);
    if (nExit != EXIT_OK)
        return nExit;
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        const int nFailedCheck = FirstFailedCheck(states.adapters[n].stored);
        if (nFailedCheck != CHECKS_PASSED)
            session.Error().Text("warning: adapter ").Char(states.adapters[n].cAdapter)
                .Text(" is captured as it is, though it fails a check: ").Text(CheckMessageText(nFailedCheck)).Line();
    }
    WriteCapturedFile(session, states);
    return EXIT_OK;
}
