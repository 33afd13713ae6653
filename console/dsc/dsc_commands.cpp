// dsc: vtnetctl as a DSC v3 command resource. Each operation reads one
// instance, an adapter object, as JSON on standard input and prints JSON
// Lines; a failure prints nothing on standard output and one JSON line,
// {"error": "..."}, on standard error, which the engine shows. Warnings and
// what set wrote are lines of their own levels there.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/command_io/desired_requests.h"
#include "console/dsc/dsc_lines.h"
#include "console/dsc/dsc_list.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/reports/drift_report.h"
#include "console/reports/met_report.h"
#include "console/reports/write_report.h"
#include "desired/adapter_states.h"

namespace {

enum class DscMode { Get, Test, WhatIf, Set };

// The instance's one adapter, read with the access the mode needs and, but
// for get, planned. test reports what stands in the way on the adapter as a
// difference; only an instance wrong whatever an adapter holds is refused.
int ReadAndPlan(CommandSession& session, const CommandLine& line, DesiredRequests& requests, DscMode mode,
                AdapterStates* pStates)
{
    const KeyAccess access = mode == DscMode::Set ? KeyAccess::QueryAndSet : KeyAccess::Query;
    int nExit = requests.LoadInstance(session);
    if (nExit != EXIT_OK)
        return nExit;
    nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    nExit = requests.ReadStates(session, line, access, pStates);
    if (nExit != EXIT_OK)
        return nExit;
    const AdapterState& state = pStates->adapters[0];
    if (mode == DscMode::Get || PlanAdapterStates(pStates) == pStates->nAdapters ||
        (mode == DscMode::Test && state.refusal == Refusal::ByStored))
        return EXIT_OK;
    return ReportRefusedAdapter(session, line, state, RequestForm::Instance,
                                " Nothing was written.");
}

// One line: the instance as the adapter holds it, a value it cannot give
// exactly left out, with a warning line for each.
void WriteStoredInstance(CommandSession& session, const AdapterState& state)
{
    {
        JsonWriter json(session.out, session.platform);
        json.BeginObject();
        WriteStoredInstanceJson(json, state.cAdapter, state.stored);
        json.EndObject().End();
    }
    WriteLeftOutLines(session, state);
}

void CloseStates(CommandSession& session, AdapterStates* pStates)
{
    if (session.pRegistry != nullptr)
        CloseAdapterStates(*session.pRegistry, pStates);
}

int DscGet(const CommandLine& line, CommandSession& session)
{
    DesiredRequests requests;
    AdapterStates states;
    const int nExit = ReadAndPlan(session, line, requests, DscMode::Get, &states);
    CloseStates(session, &states);
    if (nExit != EXIT_OK)
        return nExit;
    WriteStoredInstance(session, states.adapters[0]);
    return EXIT_OK;
}

int RunDscState(const CommandLine& line, CommandSession& session, DscMode mode)
{
    DesiredRequests requests;
    AdapterStates states;
    const int nExit = ReadAndPlan(session, line, requests, mode, &states);
    if (nExit != EXIT_OK) {
        CloseStates(session, &states);
        return nExit;
    }
    const int nBeginExit = mode == DscMode::Set ? BeginChanges(session) : EXIT_OK;
    if (nBeginExit != EXIT_OK) {
        CloseStates(session, &states);
        return nBeginExit;
    }
    const AdapterState& state = states.adapters[0];
    const WrittenAdapter written = WrittenAdapterOf(state);
    if (mode == DscMode::Set)
        RecordPlannedWrites(session, line, &written, 1);
    const bool bWriteFailed = mode == DscMode::Set && ApplyAdapterStates(*session.pRegistry, &states) != states.nAdapters;
    CloseAdapterStates(*session.pRegistry, &states);
    if (mode == DscMode::Set) {
        const int nWriteExit = EndWrites(session, line, &written, 1, bWriteFailed ? 0 : 1);
        if (nWriteExit != EXIT_OK)
            return nWriteExit;
    }
    JsonWriter json(session.out, session.platform);
    json.BeginObject();
    // test answers with the state found, as get gives it; set and what-if
    // with the state left.
    if (mode == DscMode::Test)
        WriteStoredInstanceJson(json, state.cAdapter, state.stored);
    else
        WriteInstanceJson(json, state.cAdapter, state.desired.set);
    if (mode == DscMode::Test)
        json.Key("_inDesiredState").Bool(state.plan.nWrites == 0);
    if (mode != DscMode::Test && state.plan.nWrites != 0)
        WriteRestartRequiredJson(session, json);
    if (mode == DscMode::WhatIf)
        WriteWhatIfMetadataJson(session, json, &state, 1);
    json.EndObject().End();
    WritePlannedNamesLine(session, state.plan);
    if (mode == DscMode::Set)
        WriteWrittenLines(session, &state, 1);
    // The engine takes any exit but 0 for a failed test, and shows a warning.
    if (state.refusal == Refusal::ByStored) {
        WriteDriftText(session.Notice().Text("set refuses the instance as it stands. "), state, RequestForm::Instance);
        session.EndNotice();
    }
    if (MetOverFailedChecks(state)) {
        WriteMetOverFailedText(session.Notice().Text("the instance is met, but what it leaves out fails a check. "),
                               state, RequestForm::Instance);
        session.EndNotice();
    }
    return EXIT_OK;
}

int DscTest(const CommandLine& line, CommandSession& session)
{
    return RunDscState(line, session, DscMode::Test);
}

// set with the manifest's whatIfArg, --what-if, is what-if.
int DscSet(const CommandLine& line, CommandSession& session)
{
    return RunDscState(line, session, line.bWhatIf ? DscMode::WhatIf : DscMode::Set);
}

// For engines before what-if through set, which run the manifest's whatIf.
int DscWhatIf(const CommandLine& line, CommandSession& session)
{
    return RunDscState(line, session, DscMode::WhatIf);
}

// Every adapter whose key opens; what the engine sends is not read.
int DscExport(const CommandLine& line, CommandSession& session)
{
    AdapterStates states;
    const int nExit = ReadPresentAdapters(session, line, &states);
    if (nExit != EXIT_OK)
        return nExit;
    for (std::size_t n = 0; n < states.nAdapters; ++n)
        WriteStoredInstance(session, states.adapters[n]);
    return EXIT_OK;
}

}  // namespace

const DscOperationSpec DSC_OPERATIONS[DSC_OPERATION_COUNT] = {
    {"get", DscGet, DscListGet, false},
    {"test", DscTest, DscListTest, false},
    {"set", DscSet, DscListSet, true},
    {"whatif", DscWhatIf, DscListWhatIf, false},
    {"export", DscExport, DscListExport, false},
};

int RunDscCommand(const CommandLine& line, CommandSession& session)
{
    session.WriteErrorsAsDscJson();
    const DscOperationSpec& operation = *line.pDscOperation;
    if (line.bWhatIf && !operation.bChanges) {
        session.Error().Text("--what-if is set's; ").Text(operation.pszName).Text(" writes nothing anyway").Line();
        return EXIT_USAGE;
    }
    const CommandRun pfnRun = line.bDscList ? operation.pfnRunList : operation.pfnRun;
    // set waits for the change lock as long as the other changing commands do by default.
    const bool bChanges = operation.bChanges && !line.bWhatIf;
    return bChanges ? RunHoldingChangeLock(session, line, pfnRun) : pfnRun(line, session);
}
