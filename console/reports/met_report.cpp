#include "console/reports/met_report.h"

#include "console/reports/check_report.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"

bool MetOverFailedChecks(const AdapterState& state)
{
    // A value that cannot be read exactly stands first in the values at
    // fault; the checks are judged on what it reads as.
    return state.refusal == Refusal::None && state.desired.failedChecks != 0 &&
           state.desired.nUnreadable == PARAMETER_COUNT;
}

void WriteMetOverFailedText(Writer& writer, const AdapterState& state, RequestForm form)
{
    const bool bFile = form == RequestForm::FileEntry;
    const char* pszIndent = bFile ? "  " : "";
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n)
        if (FailsCheckAt(state.desired.failedChecks, n)) {
            WriteFailedCheck(writer.Text(pszIndent).Text("Warning: "), state.desired, ParameterCheckAt(n));
            writer.Line();
        }
    std::size_t aiValues[PARAMETER_COUNT];
    const std::size_t nValues = StoredValuesAtFault(state, aiValues);
    for (std::size_t n = 0; n < nValues; ++n) {
        const std::size_t i = aiValues[n];
        writer.Text(pszIndent).Text("Set right: ");
        WriteValueAtFault(writer, state, i);
        writer.Text(bFile ? ", which the file leaves out: name \"" : ", which the instance leaves out: name \"");
        writer.Text(ParameterValueName(i)).Text(IsNumber(i) ? "\": ..." : "\": \"...\"");
        if (bFile)
            writer.Text(" in adapter ").Char(state.cAdapter).Text("'s entry, or in \"*\"");
        else
            writer.Text(" in the instance");
        writer.Char('.').Line();
    }
}

void WriteMetOverFailedJson(JsonWriter& json, const AdapterState& state)
{
    json.BeginObject();
    WriteFailedChecksJson(json.Key("failedChecks"), state.desired.failedChecks);
    WriteValuesAtFaultJson(json.Key("leftOut"), state);
    json.EndObject();
}
