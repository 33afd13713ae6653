// set and reset: check the whole set, then write only what differs, all or
// nothing.
#include "console/change_plan.h"
#include "console/check_report.h"
#include "console/commands.h"
#include "console/desired_set.h"
#include "console/exit_codes.h"
#include "console/json_writer.h"
#include "console/value_forms.h"
#include "params/parameter_checks.h"
#include "registry/driver_registry.h"

namespace {

constexpr const char* RESTART_TEXT =
    "The driver reads its parameters when it starts: the change takes effect when the "
    "adapter's driver next starts, in practice after a restart of the machine.";
constexpr const char* NOTHING_WRITTEN_TEXT = " Nothing was written.";
constexpr const char* WHAT_IF_RESTART_TEXT =
    "A restart would be needed: the driver reads its parameters when it starts.";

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

// The old value, and how it was stored when that is not the form a save gives it.
void WriteOldText(Writer& out, const SetResult& result, std::size_t i)
{
    WriteValueText(out, result.stored.effective, i);
    const StoredValue& value = result.stored.values[i];
    char acOther[16];
    if (!value.Present())
        out.Text(" (absent)");
    else if (!IsStored(result.stored, i))
        out.Text(" (unreadable)");
    else if (value.Type() != result.plan.forms[i].lType)
        out.Text(" (").Text(TypeName(value.Type(), acOther)).Text(")");
}

void WriteSetText(CommandSession& session, const SetResult& result)
{
    Writer& out = session.out;
    const bool bWhatIf = result.line.bWhatIf;
    WriteAdapterHeading(out, result.line.pszComputer, result.key.cAdapter, result.key.acRegPath);
    out.Text("Value").Column(COLUMN_OLD).Text("Old").Column(COLUMN_NEW).Text("New").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        out.Text(ParameterValueName(i)).Column(COLUMN_OLD);
        WriteOldText(out, result, i);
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
    json.Key("values").BeginObject();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        json.Key(ParameterValueName(i)).BeginObject().Key("old");
        WriteValueJson(json, result.stored.effective, i);
        json.Key("new");
        WriteValueJson(json, result.desired, i);
        json.Key("changed").Bool(result.plan.abWrite[i]).EndObject();
    }
    json.EndObject();
    if (bRestart)
        json.Key("restartNote").String(RESTART_TEXT);
    json.EndObject().End();
}

int ReportFailedWrite(CommandSession& session, const AdapterKey& key, const ChangePlan& plan,
                      const ApplyOutcome& outcome)
{
    session.Error().Text("writing ").Text(ParameterValueName(outcome.nFailedValue)).Text(" under ");
    WriteKeyName(session.err, key.acRegPath);
    session.err.Text(" failed");
    session.EndWithCode(outcome.lWriteCode);

    bool bAnyLeft = false;
    bool bAnyRestored = false;
    for (std::size_t i = 0; i < outcome.nFailedValue; ++i) {
        if (!plan.abWrite[i])
            continue;
        if (!outcome.abChanged[i]) {
            bAnyRestored = true;
            continue;
        }
        bAnyLeft = true;
        session.Error().Text("putting back ").Text(ParameterValueName(i)).Text(" failed, so it is left changed");
        session.EndWithCode(outcome.alRestoreCode[i]);
    }
    if (bAnyLeft)
        return EXIT_WRITE_LEFT;
    session.Error().Text(bAnyRestored ? "every value written before it was put back as it was"
                                      : "nothing had been written before it");
    session.err.Line();
    return EXIT_WRITE_RESTORED;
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
            if (!line.bWhatIf)
                ApplyPlan(registry, key.hKey, stored, plan, &outcome);
        }
    }
    CloseOpenKey(registry, key.hKey);
    if (nExit != EXIT_OK)
        return nExit;
    if (!MayBeWritten(desired))
        return ReportRefusedSet(session, line, &key, &stored, desired, NOTHING_WRITTEN_TEXT);
    if (outcome.bWriteFailed)
        return ReportFailedWrite(session, key, plan, outcome);

    const SetResult result{line, key, stored, desired.set, plan};
    if (line.bJson)
        WriteSetJson(session, result);
    else
        WriteSetText(session, result);
    return EXIT_OK;
}
