#ifndef VTNETCFG_CONSOLE_REPORTS_DRIFT_REPORT_H
#define VTNETCFG_CONSOLE_REPORTS_DRIFT_REPORT_H

#include <cstddef>

#include "console/command_line/command_session.h"
#include "console/forms/json_writer.h"
#include "console/platform/output.h"
#include "desired/adapter_states.h"

// What a desired state meets on an adapter that it cannot set as it stands,
// and how the request fixes it, in the request's own terms: the members of
// a file's entry for the adapter, or of a DSC instance.
enum class RequestForm { FileEntry, Instance };

// Why an absent value is written with its default: the checks passed the
// set with it, and the driver's own default is not known to be the same.
//   absent: apply stores its default, 0, the value the checks used
void WriteAbsentText(Writer& writer, std::size_t i);

// Whether the plan stores value i's default where the adapter has none.
bool StoresAbsentDefault(const AdapterState& state, std::size_t i);

// The stored values at fault in the adapter's set: the one it cannot read
// exactly, or those of the failed checks that the request leaves out, each
// once, in the order a save applies the checks. Of a set refused ByStored
// they are in the way: its request's own values pass every check, so one of
// each failed check's at least is.
std::size_t StoredValuesAtFault(const AdapterState& state, std::size_t (&aiValues)[PARAMETER_COUNT]);

// Such a value as it stands: read, absent, or stored inexactly, as in
//   BufferSize 2048 (stored)
void WriteValueAtFault(Writer& writer, const AdapterState& state, std::size_t i);

// The checks that fail, as an array of each one's "id" and "message".
void WriteFailedChecksJson(JsonWriter& json, unsigned failedChecks);

// The stored values at fault, as an array of each one's "member", stored
// "value" and "type" (null where absent or inexact) and "inexact" (why it
// cannot be given as stored, or null).
void WriteValuesAtFaultJson(JsonWriter& json, const AdapterState& state);

// The words of a report on what is at fault in an adapter's set.
struct FaultWords {
    const char* pszCheck;          // starts the line of each failed check
    const char* pszValue;          // starts the line of each stored value at fault
    const char* pszBeforeRequest;  // then "file" or "instance"
    const char* pszBeforeMember;   // then the member that sets the value
    const char* pszAfterEntry;     // after a file's "in adapter 2's entry"
};

// A line for each check the adapter's set fails, then for each stored
// value at fault, with the member of the request that replaces it; indented
// under the adapter's heading in a file's report:
//   <pszCheck><a failed check's message>: <its detail>.
//   <pszValue>BufferSize 2048 (stored)<pszBeforeRequest>file<pszBeforeMember>
//   "BufferSize": ... in adapter 2's entry<pszAfterEntry>.
void WriteFaultLines(Writer& writer, const AdapterState& state, RequestForm form, const FaultWords& words);

// For an adapter refused ByStored: what stands in the way, then each stored
// value in the way and the member that replaces it; in a file's report as
// lines under the adapter's heading:
//   Refused: <a failed check's message>: <its detail>.   (one for each)
//   In the way: BufferSize 2048 (stored); the file replaces it with
//   "BufferSize": ... in adapter 2's entry.
void WriteDriftText(Writer& writer, const AdapterState& state, RequestForm form);

// The same as the adapter's "refused" member: "failedCheck", the first
// failed check (null for a value that cannot be read exactly),
// "failedChecks", every one in the order a save applies them, and
// "inTheWay", its stored values at fault.
void WriteDriftJson(JsonWriter& json, const AdapterState& state);

// Reports a refused adapter, a line for each failed check, as apply and DSC's set refuse it: a
// request at fault by its own values with the defaults for the rest, else
// the set on what the adapter holds. Returns EXIT_CHECK_FAILED.
int ReportRefusedAdapter(CommandSession& session, const CommandLine& line, const AdapterState& state,
                         RequestForm form, const char* pszAfter);

#endif
