#include "console/reports/write_record.h"

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "params/parameter_table.h"

namespace {

// The inserts of one event but the computer and the key, made in turn with
// a Writer's forms; what does not fit one is cut.
enum MadeInsert : std::size_t { MADE_COMMAND, MADE_VALUES, MADE_OUTCOME, MADE_INSERT_COUNT };

class InsertTexts final : public TextSink {
public:
    uint32_t Take(TextEncoding, const char* pch, std::size_t nBytes) override
    {
        char* pchText = m_aacText[m_nMaking];
        for (std::size_t n = 0; n < nBytes && m_nUsed + 1 < EVENT_INSERT_SIZE; ++n)
            pchText[m_nUsed++] = pch[n];
        return RESULT_SUCCESS;
    }
    // Goes on to the next insert; what the writer holds must be flushed first.
    void Next()
    {
        ++m_nMaking;
        m_nUsed = 0;
    }
    const char* Text(MadeInsert insert) const { return m_aacText[insert]; }

private:
    char m_aacText[MADE_INSERT_COUNT][EVENT_INSERT_SIZE] = {};
    std::size_t m_nMaking = MADE_COMMAND;
    std::size_t m_nUsed = 0;
};

// "MTUSize under <key>: 1500 -> 9000", the key only when the event covers
// several adapters.
void WriteChange(Writer& writer, const WrittenAdapter& adapter, std::size_t i, bool bNameKey)
{
    writer.Text(ParameterValueName(i));
    if (bNameKey)
        WriteKeyName(writer.Text(" under "), adapter.pszPath);
    writer.Text(": ");
    WriteStoredValueText(writer, *adapter.pStored, *adapter.pPlan, i);
    WriteValueText(writer.Text(" -> "), *adapter.pDesired, i);
}

// One event for the writes on adapters nFirst to nLast; with bFailed, the
// write on nLast failed and the event covers every value written up to it,
// each said to be put back or left changed.
void Record(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters, std::size_t nFirst,
            std::size_t nLast, bool bFailed)
{
    const ApplyOutcome& last = *pAdapters[nLast].pOutcome;
    InsertTexts inserts;
    bool bAnyLeft = false;
    {
        Writer writer(session.platform, OutputStream::Out);
        writer.Divert(inserts);
        writer.Text("vtnetctl ").Text(line.pCommand->pszName);
        if (line.pDscOperation != nullptr)
            writer.Char(' ').Text(line.pDscOperation->pszName);
        writer.Flush();
        inserts.Next();
        for (std::size_t n = nFirst, nListed = 0; n <= nLast; ++n) {
            const WrittenAdapter& adapter = pAdapters[n];
            const std::size_t nWritten = bFailed && n == nLast ? last.nFailedValue + 1 : PARAMETER_COUNT;
            for (std::size_t i = 0; i < nWritten; ++i) {
                if (!adapter.pPlan->abWrite[i])
                    continue;
                bAnyLeft = bAnyLeft || adapter.pOutcome->abChanged[i];
                WriteChange(writer.Text(nListed++ == 0 ? "" : "; "), adapter, i, nFirst != nLast);
                if (!bFailed)
                    continue;
                writer.Text(n == nLast && i == last.nFailedValue ? ", the write that failed" : "");
                writer.Text(adapter.pOutcome->abChanged[i] ? ", left changed" : ", put back");
            }
        }
        writer.Flush();
        inserts.Next();
        if (bFailed) {
            char acMessage[SYSTEM_MESSAGE_SIZE];
            session.platform.SystemMessage(last.lWriteCode, acMessage);
            writer.Text("writing ").Text(ParameterValueName(last.nFailedValue)).Text(" failed with code ");
            writer.Unsigned(last.lWriteCode).Text(" (").Text(acMessage).Text("); exit ");
            writer.Unsigned(bAnyLeft ? EXIT_WRITE_LEFT : EXIT_WRITE_RESTORED);
        } else {
            const auto nWrites = static_cast<uint32_t>(pAdapters[nLast].pPlan->nWrites);
            writer.Unsigned(nWrites).Text(nWrites == 1 ? " value written. " : " values written. ").Text(RESTART_TEXT);
        }
    }
    KeyName acKey;
    FormKeyName(pAdapters[nLast].pszPath, acKey);
    EventRecord record{bFailed ? FailedWriteEventId(bAnyLeft) : EVENT_VALUES_CHANGED, {}};
    record.apszInserts[INSERT_COMPUTER] = line.pszComputer;
    record.apszInserts[INSERT_KEY] = acKey;
    record.apszInserts[INSERT_VALUES] = inserts.Text(MADE_VALUES);
    record.apszInserts[INSERT_COMMAND] = inserts.Text(MADE_COMMAND);
    record.apszInserts[INSERT_OUTCOME] = inserts.Text(MADE_OUTCOME);
    session.platform.RecordEvent(record);
}

}  // namespace

void RecordWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                  std::size_t nAdapters, std::size_t nFailed)
{
    if (nFailed != nAdapters) {
        Record(session, line, pAdapters, 0, nFailed, true);
        return;
    }
    for (std::size_t n = 0; n < nAdapters; ++n)
        if (pAdapters[n].pPlan->nWrites != 0)
            Record(session, line, pAdapters, n, n, false);
}
