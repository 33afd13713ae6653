// set and reset: check the whole set, then write only what differs, all or
// nothing.
#include "console/command_line/exit_codes.h"
#include "console/command_io/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/forms/json_writer.h"
#include "console/forms/value_forms.h"
#include "console/reports/check_report.h"
#include "console/reports/write_report.h"
#include "desired/desired_set.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"
#include "snapshot/change_plan.h"

namespace {

constexpr const char* NOTHING_WRITTEN_TEXT = " Nothing was written.";
struct SetResult {
    const CommandLine& line;
    const AdapterKey& key;
    const StoredParameters& stored;
    const IpParameterSet& desired;
    const ChangePlan& plan;
};

// Columns of set's table: the old value has room for a name and its type.
constexpr std::size_t COLUMN_OLD = 17;
constexpr std::size_t COLUMN_NEW = 52;
constexpr std::size_t COLUMN_ACTION = 71;

void WriteSetText(CommandSession& session, const SetResult& result)
{
    Writer& out = session.out;
    const bool bWhatIf = result.line.bWhatIf;
    WriteAdapterHeading(out, result.line.pszComputer, result.key.cAdapter, result.key.acRegPath);
    out.Text("Value").Column(COLUMN_OLD).Text("Old").Column(COLUMN_NEW).Text("New").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        out.Text(ParameterValueName(i)).Column(COLUMN_OLD);
        WriteStoredValueText(out, result.stored, result.plan, i);
        out.Column(COLUMN_NEW);
        WriteValueText(out, result.desired, i);
        if (result.plan.abWrite[i])
            out.Column(COLUMN_ACTION).Text(bWhatIf ? "to write" : "written");
        out.Line();
    }
    const auto nWrites = static_cast<uint32_t>(result.plan.nWrites);
    if (nWrites == 0) {
        out.Text("No change: every value is stored as the checks saw it; nothing was written.").Line();
        return;
    }
    out.Text(bWhatIf ? "What if: " : "").Unsigned(nWrites).Text(nWrites == 1 ? " value" : " values");
    out.Text(bWhatIf ? " would be written; nothing was written." : " written.").Line();
    out.Paragraph(bWhatIf ? WHAT_IF_RESTART_TEXT : RESTART_TEXT);
}

void WriteSetJson(CommandSession& session, const SetResult& result)
{
    // Under --what-if, what a real run would need.
    const bool bRestart = result.plan.nWrites != 0;
    JsonWriter json(session.out, session.platform);
    json.BeginObject();
    WriteTargetJson(json, result.line.pszComputer, result.key.cAdapter);
    KeyName acKey;
    FormKeyName(result.key.acRegPath, acKey);
    json.Key("key").String(acKey);
    json.Key("whatIf").Bool(result.line.bWhatIf);
    json.Key("changed").Bool(result.plan.nWrites != 0);
    json.Key("restartNeeded").Bool(bRestart);
    json.Key("values");
    WriteChangesJson(json, result.stored, result.desired, result.plan);
    if (bRestart)
        json.Key("restartNote").String(RESTART_TEXT);
    json.EndObject().End();
}

}  // namespace

int RunSetCommand(const CommandLine& line, CommandSession& session)
{
    AdapterKey key;
    const KeyAccess access = line.bWhatIf ? KeyAccess::Query : KeyAccess::QueryAndSet;
    int nExit = OpenAdapterKey(session, line, access, &key);
    if (nExit != EXIT_OK)
        return nExit;
    RegistryAccess& registry = *session.pRegistry;
    StoredParameters stored;
    nExit = ReadAdapterValues(session, key, &stored);
    DesiredSet desired;
    ChangePlan plan;
    ApplyOutcome outcome{};
    if (nExit == EXIT_OK) {
        BuildDesiredSet(RequestFromCommandLine(line), stored, &desired);
        if (MayBeWritten(desired)) {
            PlanChanges(stored, desired.set, &plan);
            if (!line.bWhatIf) {
                nExit = BeginChanges(session);
                if (nExit == EXIT_OK) {
                    const WrittenAdapter planned{key.acRegPath, &stored, &desired.set, &plan, &outcome};
                    RecordPlannedWrites(session, line, &planned, 1);
                    ApplyPlan(registry, key.hKey, stored, plan, &outcome);
                }
            }
        }
    }
    CloseOpenKey(registry, key.hKey);
    if (nExit != EXIT_OK)
        return nExit;
    if (!MayBeWritten(desired))
        return ReportRefusedSet(session, line, {key.cAdapter, key.acRegPath, &stored, false}, desired,
                                NOTHING_WRITTEN_TEXT);
    if (!line.bWhatIf) {
        const WrittenAdapter written{key.acRegPath, &stored, &desired.set, &plan, &outcome};
        nExit = EndWrites(session, line, &written, 1, outcome.bWriteFailed ? 0 : 1);
        if (nExit != EXIT_OK)
            return nExit;
    }

    const SetResult result{line, key, stored, desired.set, plan};
    if (line.bJson)
        WriteSetJson(session, result);
    else
        WriteSetText(session, result);
    return EXIT_OK;
}
