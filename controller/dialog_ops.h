#ifndef VTNETCFG_CONTROLLER_DIALOG_OPS_H
#define VTNETCFG_CONTROLLER_DIALOG_OPS_H

#include <cstdint>

#include "params/text_buffer.h"
#include "record/event_record.h"

// What the controller may ask of the dialog; nothing here reports back
// whether it worked.
class DialogOps {
public:
    virtual void SetFieldText(int nFieldId, const char* pszText) = 0;
    // Copies at most TEXT_BUFFER_SIZE - 1 characters and a terminator;
    // returns the number of characters copied.
    virtual uint32_t GetFieldText(int nFieldId, TextBuffer& acBuffer) = 0;
    // Queues one load request, handled after the message in hand.
    virtual void PostLoadRequest() = 0;
    virtual void FocusOk() = 0;
    // The string formatted with the result code and the reporting line.
    virtual void ReportFormatted(int nStringId, uint32_t lReturnCode, int nLine) = 0;
    // The string as it stands.
    virtual void ReportPlain(int nStringId) = 0;
    // Records the event in the Application log, as vtnetctl records a change.
    virtual void RecordEvent(const EventRecord& record) = 0;
    // Both end the modal run.
    virtual void Destroy() = 0;
    virtual void End(int nResult) = 0;

protected:
    ~DialogOps() = default;
};

#endif
