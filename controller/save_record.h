#ifndef VTNETCFG_CONTROLLER_SAVE_RECORD_H
#define VTNETCFG_CONTROLLER_SAVE_RECORD_H

#include <cstddef>
#include <cstdint>

#include "controller/dialog_ops.h"
#include "params/ip_parameter_set.h"

// What a save of OK or Next Adapter tells the event log.
struct SaveRecord {
    const char* pszCommand;  // the button, as the command insert names it
    char cAdapter;
    const IpParameterSet* pSet;
    std::size_t nWritten;  // values written before the write that failed, or all five
    uint32_t lReturnCode;  // of the failed write, or RESULT_SUCCESS
};

// Records a save that wrote values: the Information event naming each value
// as written, since a save writes all five without reading them first;
// after a failed write, nothing being put back, an Error naming each value
// written before it, or a Warning when there was none.
void RecordSave(DialogOps& dialog, const SaveRecord& save);

#endif
