#ifndef VTNETCFG_RECORD_WIN32_EVENT_LOG_H
#define VTNETCFG_RECORD_WIN32_EVENT_LOG_H

#include "record/event_record.h"

// Reports the event under the product's source, with the user's SID from
// the process token and the process's command line as its insert. What
// fails here is let go: the record is never a reason to refuse or undo a
// change.
void ReportWin32Event(const EventRecord& record);

// This computer's name as every output and event gives it: its DNS host
// name, as the system gives it, the name DSC's "system" takes; "" when the
// system cannot tell.
void ThisComputerName(char (&acName)[COMPUTER_NAME_SIZE]);

#endif
