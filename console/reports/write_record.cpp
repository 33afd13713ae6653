#include "console/reports/write_record.h"

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "params/parameter_table.h"

namespace {

// One insert's text, made with a Writer's forms; what does not fit is cut.
class InsertText final : public TextSink {
public:
    uint32_t Take(TextEncoding, const char* pch, std::size_t nBytes) override
    {
        for (std::size_t n = 0; n < nBytes && m_nUsed + 1 < EVENT_INSERT_SIZE; ++n)
            m_acText[m_nUsed++] = pch[n];
        m_acText[m_nUsed] = '\0';
        return RESULT_SUCCESS;
    }
    const char* Text() const { return m_acText; }

private:
    char m_acText[EVENT_INSERT_SIZE] = "";
    std::size_t m_nUsed = 0;
};

// The inserts an event's own writes make.
struct WriteInserts {
    InsertText values;
    InsertText outcome;
};

// "MTUSize under <key>: 1500 -> 9000", the key only when the run covers several adapters.
void WriteChange(Writer& writer, const WrittenAdapter& adapter, std::size_t i, bool bNameKey)
{
    writer.Text(ParameterValueName(i));
    if (bNameKey)
        WriteKeyName(writer.Text(" under "), adapter.pszPath);
    writer.Text(": ");
    WriteStoredValueText(writer, *adapter.pStored, *adapter.pPlan, i);
    writer.Text(" -> ");
    WriteValueText(writer, *adapter.pDesired, i);
}

// The event, with the key, the computer and the command besides the writes'
// inserts; the platform gives the command line.
void Record(CommandSession& session, const CommandLine& line, uint32_t lEventId, const char* pszPath,
            const WriteInserts& inserts)
{
    KeyName acKey;
    FormKeyName(pszPath, acKey);
    InsertText command;
    {
        Writer writer(session.platform, OutputStream::Out);
        writer.Divert(command);
        writer.Text("vtnetctl ").Text(line.pCommand->pszName);
        if (line.pDscOperation != nullptr)
            writer.Char(' ').Text(line.pDscOperation->pszName);
    }
    EventRecord record{lEventId, {}};
    record.apszInserts[INSERT_COMPUTER] = line.pszComputer;
    record.apszInserts[INSERT_KEY] = acKey;
    record.apszInserts[INSERT_VALUES] = inserts.values.Text();
    record.apszInserts[INSERT_COMMAND] = command.Text();
    record.apszInserts[INSERT_COMMAND_LINE] = "";
    record.apszInserts[INSERT_OUTCOME] = inserts.outcome.Text();
    session.platform.RecordEvent(record);
}

void RecordWritten(CommandSession& session, const CommandLine& line, const WrittenAdapter& adapter)
{
    WriteInserts inserts;
    {
        Writer values(session.platform, OutputStream::Out);
        values.Divert(inserts.values);
        for (std::size_t i = 0, nListed = 0; i < PARAMETER_COUNT; ++i)
            if (adapter.pPlan->abWrite[i])
                WriteChange(values.Text(nListed++ == 0 ? "" : "; "), adapter, i, false);
        Writer outcome(session.platform, OutputStream::Out);
        outcome.Divert(inserts.outcome);
        const auto nWrites = static_cast<uint32_t>(adapter.pPlan->nWrites);
        outcome.Unsigned(nWrites).Text(nWrites == 1 ? " value written. " : " values written. ").Text(RESTART_TEXT);
    }
    Record(session, line, EVENT_VALUES_CHANGED, adapter.pszPath, inserts);
}

void RecordFailure(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                   std::size_t nAdapters, std::size_t nFailed)
{
    const ApplyOutcome& failure = *pAdapters[nFailed].pOutcome;
    WriteInserts inserts;
    bool bAnyLeft = false;
    {
        Writer values(session.platform, OutputStream::Out);
        values.Divert(inserts.values);
        for (std::size_t n = 0, nListed = 0; n <= nFailed; ++n) {
            const WrittenAdapter& adapter = pAdapters[n];
            const std::size_t nWritten = n == nFailed ? failure.nFailedValue + 1 : PARAMETER_COUNT;
            for (std::size_t i = 0; i < nWritten; ++i) {
                if (!adapter.pPlan->abWrite[i])
                    continue;
                const bool bLeft = adapter.pOutcome->abChanged[i];
                bAnyLeft = bAnyLeft || bLeft;
                WriteChange(values.Text(nListed++ == 0 ? "" : "; "), adapter, i, nAdapters > 1);
                values.Text(n == nFailed && i == failure.nFailedValue ? ", the write that failed" : "");
                values.Text(bLeft ? ", left changed" : ", put back");
            }
        }
        Writer outcome(session.platform, OutputStream::Out);
        outcome.Divert(inserts.outcome);
        char acMessage[SYSTEM_MESSAGE_SIZE];
        session.platform.SystemMessage(failure.lWriteCode, acMessage);
        outcome.Text("writing ").Text(ParameterValueName(failure.nFailedValue)).Text(" failed with code ");
        outcome.Unsigned(failure.lWriteCode).Text(" (").Text(acMessage).Text("); exit ");
        outcome.Unsigned(bAnyLeft ? EXIT_WRITE_LEFT : EXIT_WRITE_RESTORED);
    }
    Record(session, line, FailedWriteEventId(bAnyLeft), pAdapters[nFailed].pszPath, inserts);
}

}  // namespace

void RecordWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                  std::size_t nAdapters, std::size_t nFailed)
{
    if (nFailed != nAdapters) {
        RecordFailure(session, line, pAdapters, nAdapters, nFailed);
        return;
    }
    for (std::size_t n = 0; n < nAdapters; ++n)
        if (pAdapters[n].pPlan->nWrites != 0)
            RecordWritten(session, line, pAdapters[n]);
}
