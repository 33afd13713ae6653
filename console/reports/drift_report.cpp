#include "console/reports/drift_report.h"

#include <cstring>
#include <initializer_list>

#include "console/forms/value_forms.h"
#include "console/reports/check_report.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"

namespace {

void WriteCheckJson(JsonWriter& json, const ParameterCheck& check)
{
    json.BeginObject().Key("id").Number(static_cast<uint32_t>(check.nStringId))
        .Key("message").String(check.pszMessage).EndObject();
}

}  // namespace

void WriteValueAtFault(Writer& writer, const AdapterState& state, std::size_t i)
{
    if (!state.stored.values[i].Present()) {
        writer.Text(ParameterValueName(i)).Char(' ');
        WriteAbsentText(writer, i);
    } else if (InexactText(state.stored, i) != nullptr) {
        writer.Text(ParameterValueName(i)).Char(' ');
        WriteInexactForm(writer, state.stored, i);
    } else {
        WriteValueSeen(writer, state.desired, i);
    }
}

std::size_t StoredValuesAtFault(const AdapterState& state, std::size_t (&aiValues)[PARAMETER_COUNT])
{
    const DesiredSet& desired = state.desired;
    if (desired.nUnreadable != PARAMETER_COUNT) {
        aiValues[0] = desired.nUnreadable;
        return 1;
    }
    bool abListed[PARAMETER_COUNT] = {};
    std::size_t nValues = 0;
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n) {
        if (!FailsCheckAt(desired.failedChecks, n))
            continue;
        const ParameterCheck& check = ParameterCheckAt(n);
        for (std::size_t i : {check.iValue, check.iOther})
            if (i != PARAMETER_COUNT && desired.origins[i] != ValueOrigin::Given && !abListed[i]) {
                abListed[i] = true;
                aiValues[nValues++] = i;
            }
    }
    return nValues;
}

void WriteFailedChecksJson(JsonWriter& json, unsigned failedChecks)
{
    json.BeginArray();
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n)
        if (FailsCheckAt(failedChecks, n))
            WriteCheckJson(json, ParameterCheckAt(n));
    json.EndArray();
}

void WriteAbsentText(Writer& writer, std::size_t i)
{
    writer.Text("absent: apply stores its default, ");
    WriteValueText(writer, DefaultParameterSet(), i);
    writer.Text(", the value the checks used");
}

bool StoresAbsentDefault(const AdapterState& state, std::size_t i)
{
    if (state.stored.values[i].Present() || !state.plan.abWrite[i])
        return false;
    const IpParameterSet defaults = DefaultParameterSet();
    if (!IsNumber(i))
        return std::strcmp(state.desired.set.acAdapterNodeName, defaults.acAdapterNodeName) == 0;
    return NumberOf(state.desired.set, i) == NumberOf(defaults, i);
}

void WriteFaultLines(Writer& writer, const AdapterState& state, RequestForm form, const FaultWords& words)
{
    const bool bFile = form == RequestForm::FileEntry;
    const char* pszIndent = bFile ? "  " : "";
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT && state.desired.nUnreadable == PARAMETER_COUNT; ++n)
        if (FailsCheckAt(state.desired.failedChecks, n)) {
            WriteFailedCheck(writer.Text(pszIndent).Text(words.pszCheck), state.desired, ParameterCheckAt(n));
            writer.Line();
        }
    std::size_t aiValues[PARAMETER_COUNT];
    const std::size_t nValues = StoredValuesAtFault(state, aiValues);
    for (std::size_t n = 0; n < nValues; ++n) {
        const std::size_t i = aiValues[n];
        writer.Text(pszIndent).Text(words.pszValue);
        WriteValueAtFault(writer, state, i);
        writer.Text(words.pszBeforeRequest).Text(bFile ? "file" : "instance").Text(words.pszBeforeMember);
        writer.Text(ParameterValueName(i)).Text(IsNumber(i) ? "\": ..." : "\": \"...\"");
        if (bFile)
            writer.Text(" in adapter ").Char(state.cAdapter).Text("'s entry").Text(words.pszAfterEntry);
        writer.Char('.').Line();
    }
}

void WriteDriftText(Writer& writer, const AdapterState& state, RequestForm form)
{
    const DesiredSet& desired = state.desired;
    if (desired.nUnreadable != PARAMETER_COUNT) {
        writer.Text(form == RequestForm::FileEntry ? "  " : "").Text("Refused: ");
        writer.Text(ParameterValueName(desired.nUnreadable));
        writer.Text(" cannot be read exactly, so only a stand-in could be written over it.").Line();
    }
    WriteFaultLines(writer, state, form, {"Refused: ", "In the way: ", "; the ", " replaces it with \"", ""});
}

void WriteDriftJson(JsonWriter& json, const AdapterState& state)
{
    const DesiredSet& desired = state.desired;
    const bool bChecked = desired.nUnreadable == PARAMETER_COUNT;
    json.BeginObject().Key("failedCheck");
    if (!bChecked)
        json.Null();
    else
        WriteCheckJson(json, *FindParameterCheck(desired.nFailedCheck));
    WriteFailedChecksJson(json.Key("failedChecks"), bChecked ? desired.failedChecks : 0u);
    json.Key("inTheWay");
    WriteValuesAtFaultJson(json, state);
    json.EndObject();
}

void WriteValuesAtFaultJson(JsonWriter& json, const AdapterState& state)
{
    json.BeginArray();
    std::size_t aiValues[PARAMETER_COUNT];
    const std::size_t nValues = StoredValuesAtFault(state, aiValues);
    for (std::size_t n = 0; n < nValues; ++n) {
        const std::size_t i = aiValues[n];
        const StoredValue& value = state.stored.values[i];
        const char* pszInexact = InexactText(state.stored, i);
        const bool bRead = value.Present() && pszInexact == nullptr;
        char acOther[16];
        json.BeginObject().Key("member").String(ParameterValueName(i)).Key("value");
        if (bRead)
            WriteValueJson(json, state.stored.effective, i);
        else
            json.Null();
        json.Key("type").StringOrNull(value.Present() ? TypeName(value.Type(), acOther) : nullptr);
        json.Key("inexact").StringOrNull(pszInexact).EndObject();
    }
    json.EndArray();
}

int ReportRefusedAdapter(CommandSession& session, const CommandLine& line, const AdapterState& state,
                         RequestForm form, const char* pszAfter)
{
    const bool bFile = form == RequestForm::FileEntry;
    if (state.refusal != Refusal::OfRequest)
        return ReportRefusedSet(session, line, {state.cAdapter, state.acRegPath, &state.stored, bFile},
                                state.desired, pszAfter);
    // As check would say it: each value given or a default.
    DesiredSet own;
    BuildDesiredSet(state.request, &own);
    return ReportRefusedSet(session, line, {state.cAdapter, nullptr, nullptr, bFile}, own, pszAfter);
}
