// test and apply: a desired-state file against the adapters it names, every
// set checked before anything is written, all or nothing across adapters.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/command_io/desired_requests.h"
#include "console/desired_state/desired_states.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/reports/drift_report.h"
#include "console/reports/met_report.h"
#include "console/reports/write_report.h"
#include "desired/adapter_states.h"

namespace {

// Column of the value names' old and new values in the text.
constexpr std::size_t COLUMN_CHANGE = 19;

// How many adapters stand in the way of a set that test found differs.
std::size_t RefusedAdapters(const AdapterStates& states)
{
    std::size_t nRefused = 0;
    for (std::size_t n = 0; n < states.nAdapters; ++n)
        nRefused += states.adapters[n].refusal == Refusal::ByStored ? 1 : 0;
    return nRefused;
}

void WriteStatesText(CommandSession& session, const AdapterStates& states, bool bWhatIf)
{
    Writer& out = session.out;
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        const AdapterState& state = states.adapters[n];
        out.Text("Adapter ").Char(state.cAdapter).Text(": ");
        WriteKeyName(out, state.acRegPath);
        if (state.plan.nWrites == 0) {
            out.Text(": as described").Line();
            if (MetOverFailedChecks(state))
                WriteMetOverFailedText(out, state, RequestForm::FileEntry);
            continue;
        }
        out.Line();
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            if (!state.plan.abWrite[i])
                continue;
            out.Text("  ").Text(ParameterValueName(i)).Column(COLUMN_CHANGE);
            WriteValueChangeText(out, state, i);
            out.Line();
        }
        if (state.refusal == Refusal::ByStored)
            WriteDriftText(out, state, RequestForm::FileEntry);
    }
    std::size_t nAdapters = 0;
    const auto nWrites = static_cast<uint32_t>(PlannedWrites(states, &nAdapters));
    const std::size_t nRefused = RefusedAdapters(states);
    if (nRefused != 0) {
        out.Text("Differs: apply refuses the file as it stands, for ").Text(nRefused == 1 ? "adapter " : "adapters ");
        for (std::size_t n = 0, nListed = 0; n < states.nAdapters; ++n)
            if (states.adapters[n].refusal == Refusal::ByStored)
                out.Text(nListed++ == 0 ? "" : ", ").Char(states.adapters[n].cAdapter);
        out.Text("; nothing was written.").Line();
        return;
    }
    if (nWrites == 0) {
        out.Text(bWhatIf ? "In the desired state: nothing to write." : "In the desired state: nothing was written.")
            .Line();
        return;
    }
    out.Text(bWhatIf ? "Differs: " : "Written: ").Unsigned(nWrites).Text(nWrites == 1 ? " value" : " values");
    out.Text(" on ").Unsigned(static_cast<uint32_t>(nAdapters)).Text(nAdapters == 1 ? " adapter" : " adapters");
    out.Text(bWhatIf ? " would be written; nothing was written." : ".").Line();
    out.Paragraph(bWhatIf ? WHAT_IF_RESTART_TEXT : RESTART_TEXT);
}

void WriteStatesJson(CommandSession& session, const CommandLine& line, const AdapterStates& states, bool bWhatIf)
{
    std::size_t nAdapters = 0;
    const bool bDiffers = PlannedWrites(states, &nAdapters) != 0;
    // A refused adapter keeps apply from writing anything, on any adapter.
    const bool bChanges = bDiffers && RefusedAdapters(states) == 0;
    JsonWriter json(session.out, session.platform);
    json.BeginObject().Key("computer").StringOrNull(line.pszComputer);
    json.Key("whatIf").Bool(bWhatIf).Key("inDesiredState").Bool(!bDiffers).Key("changed").Bool(bChanges);
    json.Key("restartNeeded").Bool(bChanges).Key("adapters").BeginArray();
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        const AdapterState& state = states.adapters[n];
        KeyName acKey;
        FormKeyName(state.acRegPath, acKey);
        json.BeginObject().Key("adapter").String(&state.cAdapter, 1).Key("key").String(acKey);
        json.Key("inDesiredState").Bool(state.plan.nWrites == 0).Key("values");
        WriteChangesJson(json, state.stored, state.desired.set, state.plan);
        if (state.refusal == Refusal::ByStored)
            WriteDriftJson(json.Key("refused"), state);
        if (MetOverFailedChecks(state))
            WriteMetOverFailedJson(json.Key("warning"), state);
        json.EndObject();
    }
    json.EndArray().EndObject().End();
}

int RunDesiredState(const CommandLine& line, CommandSession& session, bool bApply)
{
    DesiredRequests requests;
    int nExit = requests.Load(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    AdapterStates states;
    nExit = EnforceDesiredStates(session, line, requests, bApply, &states);
    if (nExit != EXIT_OK)
        return nExit;
    const bool bWrites = bApply && !line.bWhatIf;
    if (line.bJson)
        WriteStatesJson(session, line, states, !bWrites);
    else
        WriteStatesText(session, states, !bWrites);
    std::size_t nAdapters = 0;
    return bApply || PlannedWrites(states, &nAdapters) == 0 ? EXIT_OK : EXIT_DIFFERS;
}

}  // namespace

void WriteValueChangeText(Writer& out, const AdapterState& state, std::size_t i)
{
    if (StoresAbsentDefault(state, i)) {
        WriteAbsentText(out, i);
        return;
    }
    WriteStoredValueText(out, state.stored, state.plan, i);
    out.Text(" -> ");
    WriteValueText(out, state.desired.set, i);
}

int EnforceDesiredStates(CommandSession& session, const CommandLine& line, const DesiredRequests& requests,
                         bool bApply, AdapterStates* pStates)
{
    int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    RegistryAccess& registry = *session.pRegistry;
    const bool bWrites = bApply && !line.bWhatIf;
    const KeyAccess access = bWrites ? KeyAccess::QueryAndSet : KeyAccess::Query;
    AdapterStates& states = *pStates;
    nExit = requests.ReadStates(session, line, access, &states);
    if (nExit != EXIT_OK) {
        CloseAdapterStates(registry, &states);
        return nExit;
    }
    // test reports what stands in the way on an adapter as a difference;
    // only a file wrong whatever an adapter holds is refused.
    const std::size_t nRefused = PlanAdapterStates(&states);
    if (nRefused != states.nAdapters && (bApply || states.adapters[nRefused].refusal == Refusal::OfRequest)) {
        CloseAdapterStates(registry, &states);
        return ReportRefusedAdapter(session, line, states.adapters[nRefused],
                                    RequestForm::FileEntry, " Nothing was written on any adapter.");
    }
    nExit = bWrites ? BeginChanges(session) : EXIT_OK;
    if (nExit != EXIT_OK) {
        CloseAdapterStates(registry, &states);
        return nExit;
    }
    WrittenAdapter written[DESIRED_ADAPTER_MAX];
    for (std::size_t n = 0; n < states.nAdapters; ++n)
        written[n] = WrittenAdapterOf(states.adapters[n]);
    if (bWrites)
        RecordPlannedWrites(session, line, written, states.nAdapters);
    const std::size_t nFailed = bWrites ? ApplyAdapterStates(registry, &states) : states.nAdapters;
    CloseAdapterStates(registry, &states);
    if (bWrites) {
        nExit = EndWrites(session, line, written, states.nAdapters, nFailed);
        if (nExit != EXIT_OK)
            return nExit;
    }
    return EXIT_OK;
}

int RunTestCommand(const CommandLine& line, CommandSession& session)
{
    return RunDesiredState(line, session, false);
}

int RunApplyCommand(const CommandLine& line, CommandSession& session)
{
    return RunDesiredState(line, session, true);
}
