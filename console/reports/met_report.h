#ifndef VTNETCFG_CONSOLE_REPORTS_MET_REPORT_H
#define VTNETCFG_CONSOLE_REPORTS_MET_REPORT_H

#include "console/forms/json_writer.h"
#include "console/platform/output.h"
#include "console/reports/drift_report.h"
#include "desired/adapter_states.h"

// An adapter that holds what the request asks, whose other values fail a
// check: nothing is written, so nothing is refused, but the set the dialog
// would save is not one it accepts, and only the request can set it right.
bool MetOverFailedChecks(const AdapterState& state);

// The warning of such an adapter, in the request's terms, as lines under the
// adapter's heading in a file's report:
//   Warning: <a failed check's message>: <its detail>.   (one for each)
//   Set right: BufferCount 500 (stored), which the file leaves out: name
//   "BufferCount": ... in adapter 2's entry, or in "*".
void WriteMetOverFailedText(Writer& writer, const AdapterState& state, RequestForm form);

// The same as the adapter's "warning" member: "failedChecks" and
// "leftOut", the stored values at fault (WriteValuesAtFaultJson).
void WriteMetOverFailedJson(JsonWriter& json, const AdapterState& state);

#endif
