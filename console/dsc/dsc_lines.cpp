#include "console/dsc/dsc_lines.h"

#include <cstring>

#include "console/desired_state/desired_states.h"
#include "console/forms/value_forms.h"
#include "registry/driver_layout.h"

namespace {

// Room for one message: a key's name and five changes, names included.
constexpr std::size_t MESSAGE_SIZE = 1024;

// The text a Writer makes, kept for a JSON string.
class MessageText final : public TextSink {
public:
    uint32_t Take(TextEncoding, const char* pch, std::size_t nBytes) override
    {
        const std::size_t nTaken = nBytes < MESSAGE_SIZE - m_nBytes ? nBytes : MESSAGE_SIZE - m_nBytes;
        std::memcpy(m_ach + m_nBytes, pch, nTaken);
        m_nBytes += nTaken;
        return nTaken == nBytes ? RESULT_SUCCESS : RESULT_NOT_ENOUGH_MEMORY;
    }
    const char* Text() const { return m_ach; }
    std::size_t Bytes() const { return m_nBytes; }

private:
    char m_ach[MESSAGE_SIZE];
    std::size_t m_nBytes = 0;
};

// "adapter 2 (HKLM\...\Parameters): " then the verb's object: each value
// the plan writes, as the reports show the change, or pszNothing.
void WriteChangesText(Writer& out, const AdapterState& state, const char* pszVerb, const char* pszNothing)
{
    out.Text("adapter ").Char(state.cAdapter).Text(" (");
    WriteKeyName(out, state.acRegPath);
    out.Text("): ");
    if (state.plan.nWrites == 0) {
        out.Text(pszNothing);
        return;
    }
    out.Text(pszVerb);
    for (std::size_t i = 0, nListed = 0; i < PARAMETER_COUNT; ++i) {
        if (!state.plan.abWrite[i])
            continue;
        out.Text(nListed++ == 0 ? " " : ", ").Text(ParameterValueName(i)).Char(' ');
        WriteValueChangeText(out, state, i);
    }
}

}  // namespace

void WriteChangedNamesLine(CommandSession& session, const char* const* ppszNames, std::size_t nNames)
{
    JsonWriter json(session.out, session.platform);
    json.BeginArray();
    for (std::size_t n = 0; n < nNames; ++n)
        json.String(ppszNames[n]);
    json.EndArray().End();
}

void WritePlannedNamesLine(CommandSession& session, const ChangePlan& plan)
{
    const char* apszNames[PARAMETER_COUNT];
    std::size_t nNames = 0;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (plan.abWrite[i])
            apszNames[nNames++] = ParameterValueName(i);
    WriteChangedNamesLine(session, apszNames, nNames);
}

void WriteRestartRequiredJson(CommandSession& session, JsonWriter& json)
{
    char acComputer[COMPUTER_NAME_SIZE];
    session.platform.ComputerName(acComputer);
    json.Key("_restartRequired").BeginArray().BeginObject().Key("system").String(acComputer);
    json.EndObject().EndArray();
}

void WriteWhatIfMetadataJson(CommandSession& session, JsonWriter& json, const AdapterState* pStates,
                             std::size_t nStates)
{
    json.Key("_metadata").BeginObject().Key("whatIf").BeginArray();
    for (std::size_t n = 0; n < nStates; ++n) {
        MessageText message;
        {
            Writer out(session.platform, OutputStream::Err);
            out.Divert(message);
            WriteChangesText(out, pStates[n], "set would write", "set would write nothing");
        }
        json.String(message.Text(), message.Bytes());
    }
    json.EndArray().EndObject();
}

void WriteWrittenLines(CommandSession& session, const AdapterState* pStates, std::size_t nStates)
{
    if (!session.TracesDsc(DscLevel::Info))
        return;
    for (std::size_t n = 0; n < nStates; ++n) {
        if (pStates[n].plan.nWrites == 0)
            continue;
        WriteChangesText(session.Notice(), pStates[n], "written:", "");
        session.EndNotice(DscLevel::Info);
    }
}

void WriteLeftOutLines(CommandSession& session, const AdapterState& state)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const char* pszInexact = InexactText(state.stored, i);
        if (pszInexact == nullptr)
            continue;
        session.Notice().Text("adapter ").Char(state.cAdapter).Text(": ").Text(ParameterValueName(i));
        session.err.Text(" is left out, since it cannot be given as stored: ").Text(pszInexact);
        session.EndNotice();
    }
}
