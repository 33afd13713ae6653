#include "controller/save_record.h"

#include "params/field_text.h"
#include "params/parameter_table.h"
#include "record/event_record.h"
#include "record/value_text.h"
#include "registry/driver_layout.h"
#include "registry/driver_registry.h"

namespace {

// Appends text to an insert; the longest a save makes fits.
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
    // "MTUSize: 9000", "; " before all but the first.
    Insert& Value(const SaveRecord& save, std::size_t i)
    {
        ValueText acValue;
        FormValueText(*save.pSet, i, save.isLeadByte, acValue);
        return Text(m_nUsed == 0 ? "" : "; ").Text(ParameterValueName(i)).Text(": ").Text(acValue);
    }
    const char* Get() const { return m_acText; }

private:
    // Five values, each with its name, what a failure adds and the longest value.
    char m_acText[PARAMETER_COUNT * (VALUE_TEXT_SIZE + 64)] = "";
    std::size_t m_nUsed = 0;
};

void Record(DialogOps& dialog, const SaveRecord& save, uint32_t lEventId, const Insert& values, const Insert& outcome)
{
    RegPath acRegPath;
    CopyPathTemplate(acRegPath);
    PutAdapterChar(acRegPath, save.cAdapter);
    Insert key;
    key.Text("HKLM\\").Text(acRegPath);
    Insert command;
    command.Text("vtnetcfg ").Text(save.pszCommand);
    const EventRecord record{lEventId, {nullptr, key.Get(), values.Get(), command.Get(), "", outcome.Get()}};
    dialog.RecordEvent(record);
}

}  // namespace

void RecordSaveStart(DialogOps& dialog, const SaveRecord& save)
{
    Insert values;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        values.Value(save, i);
    Insert outcome;
    outcome.Number(PARAMETER_COUNT).Text(" values to write on 1 adapter").Text(EVENT_OUTCOME_FOLLOWS_TEXT);
    Record(dialog, save, EVENT_VALUES_BEING_CHANGED, values, outcome);
}

void RecordSave(DialogOps& dialog, const SaveRecord& save)
{
    const bool bFailed = save.lReturnCode != RESULT_SUCCESS;
    Insert values;
    if (bFailed)
        values.Value(save, save.nWritten).Text(", the write that failed with code ").Number(save.lReturnCode);
    for (std::size_t i = 0; i < save.nWritten; ++i)
        values.Value(save, i).Text(bFailed ? ", left changed" : "");
    Insert outcome;
    if (bFailed)
        outcome.Text("writing ").Text(ParameterValueName(save.nWritten)).Text(" failed with code ").Number(save.lReturnCode);
    else
        outcome.Number(PARAMETER_COUNT).Text(" values written");
    Record(dialog, save, bFailed ? FailedWriteEventId(save.nWritten != 0) : EVENT_VALUES_CHANGED, values, outcome);
}
