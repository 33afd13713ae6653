#include "controller/save_record.h"

#include "params/field_text.h"
#include "params/parameter_table.h"
#include "record/event_record.h"
#include "registry/driver_layout.h"
#include "registry/driver_registry.h"

namespace {

// Appends text to an insert, cutting what does not fit.
class Insert {
public:
    Insert& Text(const char* psz)
    {
        while (*psz != '\0' && m_nUsed + 1 < sizeof m_acText)
            m_acText[m_nUsed++] = *psz++;
        m_acText[m_nUsed] = '\0';
        return *this;
    }
    Insert& Number(uint32_t lValue)
    {
        TextBuffer acDigits;
        FormatFieldNumber(lValue, acDigits);
        return Text(acDigits);
    }
    const char* Get() const { return m_acText; }

private:
    // Five values, each with its name and the longest name or number.
    char m_acText[PARAMETER_COUNT * 48] = "";
    std::size_t m_nUsed = 0;
};

}  // namespace

void RecordSave(DialogOps& dialog, const SaveRecord& save)
{
    const bool bFailed = save.lReturnCode != RESULT_SUCCESS;
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, save.cAdapter);
    Insert key;
    key.Text("HKLM\\").Text(acRegPath);
    Insert values;
    for (std::size_t i = 0; i < save.nWritten + (bFailed ? 1 : 0); ++i) {
        values.Text(i == 0 ? "" : "; ").Text(ParameterValueName(i)).Text(": ");
        if (IsNumber(i))
            values.Number(NumberOf(*save.pSet, i));
        else
            values.Text("\"").Text(save.pSet->acAdapterNodeName).Text("\"");
        values.Text(!bFailed ? "" : i == save.nWritten ? ", the write that failed" : ", left changed");
    }
    Insert command;
    command.Text("vtnetcfg ").Text(save.pszCommand);
    Insert outcome;
    if (bFailed)
        outcome.Text("writing ").Text(ParameterValueName(save.nWritten)).Text(" failed with code ").Number(save.lReturnCode);
    else
        outcome.Number(PARAMETER_COUNT).Text(" values written");
    const EventRecord record{bFailed ? FailedWriteEventId(save.nWritten != 0) : EVENT_VALUES_CHANGED,
                             {nullptr, key.Get(), values.Get(), command.Get(), "", outcome.Get()}};
    dialog.RecordEvent(record);
}
