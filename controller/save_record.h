#ifndef VTNETCFG_CONTROLLER_SAVE_RECORD_H
#define VTNETCFG_CONTROLLER_SAVE_RECORD_H

#include <cstddef>
#include <cstdint>

#include "controller/dialog_ops.h"
#include "params/ip_parameter_set.h"
#include "registry/registry_access.h"

// What a save of OK or Next Adapter tells the event log.
struct SaveRecord {
    const char* pszCommand;  // the button, as the command insert names it
    char cAdapter;
    const IpParameterSet* pSet;
    LeadByteTest isLeadByte;  // of the code page the node name is in
    std::size_t nWritten;     // values written before the write that failed, or all five
    uint32_t lReturnCode;     // of the failed write, or RESULT_SUCCESS
};

// Records, before a save's first write, the five values it is about to
// write, as vtnetctl records a run's start: a save cut off in its writes
// still leaves a record. nWritten and lReturnCode are not read.
void RecordSaveStart(DialogOps& dialog, const SaveRecord& save);

// Records a save that wrote values: the Information event naming each value
// as written, since a save writes all five without reading them first;
// after a failed write, nothing being put back, an Error naming the failed
// write, with its code, then each value written before it, or a Warning
// when there was none.
void RecordSave(DialogOps& dialog, const SaveRecord& save);

#endif
