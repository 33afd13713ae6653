#include "console/reports/met_report.h"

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
    WriteFaultLines(writer, state, form, {"Warning: ", "Set right: ", ", which the ", " leaves out: name \"",
                                          ", or in \"*\""});
}

void WriteMetOverFailedJson(JsonWriter& json, const AdapterState& state)
{
    json.BeginObject();
    WriteFailedChecksJson(json.Key("failedChecks"), state.desired.failedChecks);
    WriteValuesAtFaultJson(json.Key("leftOut"), state);
    json.EndObject();
}
