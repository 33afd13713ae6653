// capture: the desired-state file that describes this machine's adapters as
// they are, each value as a save would store it.
#include "console/adapter_reads.h"
#include "console/commands.h"
#include "console/exit_codes.h"
#include "console/json_writer.h"
#include "console/value_forms.h"
#include "console/value_problems.h"
#include "desired/adapter_states.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"

namespace {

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
