// dsc OPERATION --list: every adapter in one instance, the document of a
// desired-state file. Its set is apply's, all or nothing across adapters
// under the change lock; its lines are as the adapter type's, the adapters'
// states inside the document's.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/command_io/desired_requests.h"
#include "console/desired_state/desired_states.h"
#include "console/dsc/dsc_lines.h"
#include "console/dsc/dsc_list.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/reports/drift_report.h"
#include "console/reports/met_report.h"

namespace {

// The one member of the document that test and set find differing.
constexpr const char* ADAPTERS_MEMBER = "adapters";

// What the document's "adapters" holds of each adapter's state.
enum class ListState { Stored, Judged, Left };

// The instance's line: the adapters as the form gives them, with test's
// verdict and set's members at the top.
void WriteListInstance(CommandSession& session, const AdapterStates& states, ListState form, bool bWhatIf)
{
    std::size_t nAdapters = 0;
    const bool bDiffers = PlannedWrites(states, &nAdapters) != 0;
    JsonWriter json(session.out, session.platform);
    json.BeginObject().Key(ADAPTERS_MEMBER).BeginArray();
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        const AdapterState& state = states.adapters[n];
        json.BeginObject();
        if (form == ListState::Left)
            WriteInstanceJson(json, state.cAdapter, state.desired.set);
        else
            WriteStoredInstanceJson(json, state.cAdapter, state.stored);
        if (form == ListState::Judged)
            json.Key("_inDesiredState").Bool(state.plan.nWrites == 0);
        json.EndObject();
    }
    json.EndArray();
    if (form == ListState::Judged)
        json.Key("_inDesiredState").Bool(!bDiffers);
    if (form == ListState::Left && bDiffers)
        WriteRestartRequiredJson(session, json);
    if (bWhatIf)
        WriteWhatIfMetadataJson(session, json, states.adapters, states.nAdapters);
    json.EndObject().End();
    if (form != ListState::Stored)
        WriteChangedNamesLine(session, &ADAPTERS_MEMBER, bDiffers ? 1 : 0);
    for (std::size_t n = 0; n < states.nAdapters && form == ListState::Stored; ++n)
        WriteLeftOutLines(session, states.adapters[n]);
}

// The adapters the document names, "*" as every adapter whose key is there,
// each opened only to query and closed again; every adapter whose key is
// there when it names none.
int ReadNamedAdapters(CommandSession& session, const CommandLine& line, const DesiredRequests& requests,
                      AdapterStates* pStates)
{
    if (requests.File().nAdapters == 0)
        return ReadPresentAdapters(session, line, pStates);
    int nExit = ConnectRegistry(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    nExit = requests.ReadStates(session, line, KeyAccess::Query, pStates);
    CloseAdapterStates(*session.pRegistry, pStates);
    return nExit;
}

// test, or set with or without --what-if: apply's run on the document.
int RunListState(const CommandLine& line, CommandSession& session, bool bApply)
{
    DesiredRequests requests;
    AdapterStates states;
    int nExit = requests.LoadDocumentInstance(session, false);
    if (nExit == EXIT_OK)
        nExit = EnforceDesiredStates(session, line, requests, bApply, &states);
    if (nExit != EXIT_OK)
        return nExit;
    WriteListInstance(session, states, bApply ? ListState::Left : ListState::Judged, bApply && line.bWhatIf);
    if (bApply && !line.bWhatIf)
        WriteWrittenLines(session, states.adapters, states.nAdapters);
    // test's state is a success that is not in the desired state; the
    // engine shows why set would refuse it as a warning.
    for (std::size_t n = 0; n < states.nAdapters; ++n) {
        const AdapterState& state = states.adapters[n];
        if (state.refusal == Refusal::ByStored) {
            session.Notice().Text("set refuses the instance as it stands, for adapter ").Char(state.cAdapter).Text(". ");
            WriteDriftText(session.err, state, RequestForm::FileEntry);
        } else if (MetOverFailedChecks(state)) {
            session.Notice().Text("adapter ").Char(state.cAdapter).Text(" is met, but what the instance leaves out "
                                                                        "fails a check. ");
            WriteMetOverFailedText(session.err, state, RequestForm::FileEntry);
        } else {
            continue;
        }
        session.EndNotice();
    }
    return EXIT_OK;
}

}  // namespace

int DscListGet(const CommandLine& line, CommandSession& session)
{
    DesiredRequests requests;
    AdapterStates states;
    int nExit = requests.LoadDocumentInstance(session, true);
    if (nExit == EXIT_OK)
        nExit = ReadNamedAdapters(session, line, requests, &states);
    if (nExit == EXIT_OK)
        WriteListInstance(session, states, ListState::Stored, false);
    return nExit;
}

int DscListTest(const CommandLine& line, CommandSession& session)
{
    return RunListState(line, session, false);
}

int DscListSet(const CommandLine& line, CommandSession& session)
{
    return RunListState(line, session, true);
}

// As set --what-if, for engines that run a manifest's whatIf.
int DscListWhatIf(const CommandLine& line, CommandSession& session)
{
    CommandLine whatIf = line;
    whatIf.bWhatIf = true;
    return RunListState(whatIf, session, true);
}

// The whole machine as one instance; what the engine sends is not read.
int DscListExport(const CommandLine& line, CommandSession& session)
{
    AdapterStates states;
    const int nExit = ReadPresentAdapters(session, line, &states);
    if (nExit == EXIT_OK)
        WriteListInstance(session, states, ListState::Stored, false);
    return nExit;
}
