// capture: the desired-state file that describes this machine's adapters as
// they are, each value as a save would store it. What the file cannot say
// exactly is said on standard error, so that nobody takes the file for more
// than it is: a value left out, and an absent value, which apply will store
// with the default the checks used.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/command_io/document_output.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/forms/value_problems.h"
#include "console/reports/drift_report.h"
#include "desired/adapter_states.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"
#include "registry/driver_registry.h"

namespace {

void WriteCapturedFile(CommandSession& session, Writer& out, const AdapterStates& states)
{
    JsonWriter json(out, session.platform, JsonLayout::Indented);
    json.BeginObject().Key("adapters").BeginArray();
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        json.BeginObject();
        WriteStoredInstanceJson(json, states.adapters[n].cAdapter, states.adapters[n].stored);
        json.EndObject();
    }
    json.EndArray().EndObject().End();
}

// A warning line for each value that is left out or absent.
void WarnOfValuesNotHeld(CommandSession& session, const AdapterState& state)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const char* pszInexact = InexactText(state.stored, i);
        if (pszInexact == nullptr && state.stored.values[i].Present())
            continue;
        Writer& err = session.Error().Text("warning: adapter ").Char(state.cAdapter).Text(": ");
        err.Text(ParameterValueName(i));
        if (pszInexact != nullptr) {
            err.Text(" is left out, since it cannot be given as stored: ").Text(pszInexact).Line();
            continue;
        }
        err.Text(" is ");
        WriteAbsentText(err, i);
        err.Text(", which the file gives").Line();
    }
}

int WriteCapture(const CommandLine& line, CommandSession& session, Writer& out)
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
        WarnOfValuesNotHeld(session, states.adapters[n]);
    }
    WriteCapturedFile(session, out, states);
    return EXIT_OK;
}

}  // namespace

int RunCaptureCommand(const CommandLine& line, CommandSession& session)
{
    return RunDocumentCommand(line, session, WriteCapture);
}
