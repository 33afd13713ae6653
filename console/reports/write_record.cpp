#include "console/reports/write_record.h"

#include <initializer_list>

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "console/reports/event_insert.h"
#include "params/parameter_table.h"

namespace {

// The command and the outcome: a name from the table, a count or a system message.
using ShortInsert = InsertText<SYSTEM_MESSAGE_SIZE + 128>;
using ValuesInsert = InsertText<EVENT_INSERT_SIZE - EVENT_CUT_ROOM>;

// The values of one event, one after another: "; " between two, and, when
// the event covers several adapters, each adapter's values on a line of
// their own after its key, which is named once.
class ValueList {
public:
    ValueList(Writer& writer, ValuesInsert& insert, bool bNameKeys)
        : m_writer(writer), m_insert(insert), m_bNameKeys(bNameKeys)
    {
    }
    // "MTUSize: 1500 -> 9000", then what the caller adds, then End().
    Writer& Change(const WrittenAdapter& adapter, std::size_t i)
    {
        if (m_bNameKeys && &adapter != m_pAdapter) {
            WriteKeyName(m_writer.Text(m_pAdapter == nullptr ? "" : "\r\n"), adapter.pszPath);
            m_writer.Text(": ");
        } else if (m_pAdapter != nullptr) {
            m_writer.Text("; ");
        }
        m_pAdapter = &adapter;
        m_writer.Text(ParameterValueName(i)).Text(": ");
        WriteStoredValueText(m_writer, *adapter.pStored, *adapter.pPlan, i);
        WriteValueText(m_writer.Text(" -> "), *adapter.pDesired, i);
        return m_writer;
    }
    // Ends the value, kept whole or left out.
    void End() { m_insert.EndValue(m_writer); }
    // A value with nothing added.
    void Add(const WrittenAdapter& adapter, std::size_t i)
    {
        Change(adapter, i);
        End();
    }

private:
    Writer& m_writer;
    ValuesInsert& m_insert;
    bool m_bNameKeys;
    const WrittenAdapter* m_pAdapter = nullptr;
};

// The command, as the command insert names it.
const char* CommandText(Writer& writer, ShortInsert& insert, const CommandLine& line)
{
    writer.Divert(insert);
    writer.Text("vtnetctl ").Text(line.pCommand->pszName);
    if (line.pDscOperation != nullptr)
        writer.Char(' ').Text(line.pDscOperation->pszName);
    return insert.Text(writer);
}

// Records the event with its computer, its key (of pszPath) and its command.
void Report(CommandSession& session, const CommandLine& line, uint32_t lEventId, const char* pszPath,
            const char* pszValues, const char* pszOutcome)
{
    Writer writer(session.platform, OutputStream::Out);
    ShortInsert command;
    KeyName acKey;
    FormKeyName(pszPath, acKey);
    // The computer as the run's other output names it: as --computer gives
    // it, or this one as the platform does.
    char acComputer[COMPUTER_NAME_SIZE];
    if (line.pszComputer == nullptr)
        session.platform.ComputerName(acComputer);
    EventRecord record{lEventId, {}};
    record.apszInserts[INSERT_COMPUTER] = line.pszComputer != nullptr ? line.pszComputer : acComputer;
    record.apszInserts[INSERT_KEY] = acKey;
    record.apszInserts[INSERT_VALUES] = pszValues;
    record.apszInserts[INSERT_COMMAND] = CommandText(writer, command, line);
    record.apszInserts[INSERT_OUTCOME] = pszOutcome;
    session.platform.RecordEvent(record);
}

// The values written on adapter n up to the write that failed, or all it planned.
std::size_t WrittenCount(const WrittenAdapter* pAdapters, std::size_t n, std::size_t nFailed)
{
    return n == nFailed ? pAdapters[n].pOutcome->nFailedValue + 1 : PARAMETER_COUNT;
}

bool AnyLeftChanged(const WrittenAdapter& adapter, std::size_t nWritten)
{
    for (std::size_t i = 0; i < nWritten; ++i)
        if (adapter.pPlan->abWrite[i] && adapter.pOutcome->abChanged[i])
            return true;
    return false;
}

// The adapters with values to write among the first nAdapters.
std::size_t AdaptersWriting(const WrittenAdapter* pAdapters, std::size_t nAdapters)
{
    std::size_t nWriting = 0;
    for (std::size_t n = 0; n < nAdapters; ++n)
        nWriting += pAdapters[n].pPlan->nWrites != 0 ? 1 : 0;
    return nWriting;
}

// The values of an adapter that a failed write left, those left changed
// first, the one at nSkipped aside.
void ListWritten(ValueList& list, const WrittenAdapter& adapter, std::size_t nWritten, std::size_t nSkipped)
{
    for (const bool bLeft : {true, false})
        for (std::size_t i = 0; i < nWritten; ++i) {
            if (!adapter.pPlan->abWrite[i] || i == nSkipped || adapter.pOutcome->abChanged[i] != bLeft)
                continue;
            list.Change(adapter, i).Text(bLeft ? ", left changed" : ", put back");
            list.End();
        }
}

// The one event of a run whose write on adapter nFailed failed. Each
// adapter's values come together: first that write, with its code, and the
// rest of its adapter, then the adapters with values left changed, then the
// others; each left changed before each put back. So a cut, if one is
// needed, leaves out what matters least.
void RecordFailure(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                   std::size_t nFailed)
{
    const WrittenAdapter& failed = pAdapters[nFailed];
    const ApplyOutcome& failure = *failed.pOutcome;
    bool bAnyLeft = false;
    for (std::size_t n = 0; n <= nFailed; ++n)
        bAnyLeft = bAnyLeft || AnyLeftChanged(pAdapters[n], WrittenCount(pAdapters, n, nFailed));
    Writer writer(session.platform, OutputStream::Out);
    ValuesInsert values;
    writer.Divert(values);
    ValueList list(writer, values, AdaptersWriting(pAdapters, nFailed + 1) > 1);
    list.Change(failed, failure.nFailedValue).Text(", the write that failed with code ").Unsigned(failure.lWriteCode);
    writer.Text(failure.abChanged[failure.nFailedValue] ? ", left changed" : ", put back");
    list.End();
    ListWritten(list, failed, failure.nFailedValue + 1, failure.nFailedValue);
    for (const bool bLeft : {true, false})
        for (std::size_t n = 0; n < nFailed; ++n)
            if (AnyLeftChanged(pAdapters[n], PARAMETER_COUNT) == bLeft)
                ListWritten(list, pAdapters[n], PARAMETER_COUNT, PARAMETER_COUNT);
    const char* pszValues = values.Text(writer);

    ShortInsert outcome;
    writer.Divert(outcome);
    char acMessage[SYSTEM_MESSAGE_SIZE];
    session.platform.SystemMessage(failure.lWriteCode, acMessage);
    writer.Text("writing ").Text(ParameterValueName(failure.nFailedValue)).Text(" failed with code ");
    writer.Unsigned(failure.lWriteCode).Text(" (").Text(acMessage).Text("); exit ");
    writer.Unsigned(bAnyLeft ? EXIT_WRITE_LEFT : EXIT_WRITE_RESTORED);
    Report(session, line, FailedWriteEventId(bAnyLeft), failed.pszPath, pszValues, outcome.Text(writer));
}

// The Information event of one adapter whose writes all succeeded.
void RecordWritten(CommandSession& session, const CommandLine& line, const WrittenAdapter& adapter)
{
    Writer writer(session.platform, OutputStream::Out);
    ValuesInsert values;
    writer.Divert(values);
    ValueList list(writer, values, false);
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (adapter.pPlan->abWrite[i])
            list.Add(adapter, i);
    const char* pszValues = values.Text(writer);
    ShortInsert outcome;
    writer.Divert(outcome);
    const auto nWrites = static_cast<uint32_t>(adapter.pPlan->nWrites);
    writer.Unsigned(nWrites).Text(nWrites == 1 ? " value written. " : " values written. ").Text(RESTART_TEXT);
    Report(session, line, EVENT_VALUES_CHANGED, adapter.pszPath, pszValues, outcome.Text(writer));
}

}  // namespace

void RecordPlannedWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                         std::size_t nAdapters)
{
    const std::size_t nWriting = AdaptersWriting(pAdapters, nAdapters);
    if (nWriting == 0)
        return;
    Writer writer(session.platform, OutputStream::Out);
    ValuesInsert values;
    writer.Divert(values);
    ValueList list(writer, values, nWriting > 1);
    const char* pszFirstPath = nullptr;
    uint32_t nWrites = 0;
    for (std::size_t n = 0; n < nAdapters; ++n) {
        const WrittenAdapter& adapter = pAdapters[n];
        for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
            if (!adapter.pPlan->abWrite[i])
                continue;
            pszFirstPath = pszFirstPath != nullptr ? pszFirstPath : adapter.pszPath;
            ++nWrites;
            list.Add(adapter, i);
        }
    }
    const char* pszValues = values.Text(writer);
    ShortInsert outcome;
    writer.Divert(outcome);
    writer.Unsigned(nWrites).Text(nWrites == 1 ? " value to write" : " values to write");
    writer.Text(" on ").Unsigned(static_cast<uint32_t>(nWriting)).Text(nWriting == 1 ? " adapter" : " adapters");
    writer.Text(EVENT_OUTCOME_FOLLOWS_TEXT);
    Report(session, line, EVENT_VALUES_BEING_CHANGED, pszFirstPath, pszValues, outcome.Text(writer));
}

void RecordWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
                  std::size_t nAdapters, std::size_t nFailed)
{
    if (nFailed != nAdapters) {
        RecordFailure(session, line, pAdapters, nFailed);
        return;
    }
    for (std::size_t n = 0; n < nAdapters; ++n)
        if (pAdapters[n].pPlan->nWrites != 0)
            RecordWritten(session, line, pAdapters[n]);
}
