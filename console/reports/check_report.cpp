#include "console/reports/check_report.h"

#include <cstring>

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "params/parameter_checks.h"

namespace {

const char* OriginText(ValueOrigin origin)
{
    switch (origin) {
    case ValueOrigin::Given:
        return "given";
    case ValueOrigin::Default:
        return "default";
    case ValueOrigin::Stored:
        break;
    }
    return "stored";
}

}  // namespace

void WriteValueSeen(Writer& writer, const DesiredSet& desired, std::size_t i, const char* pszVerb)
{
    writer.Text(ParameterValueName(i)).Text(pszVerb);
    if (!IsNumber(i))
        WriteNodeNameText(writer, desired.pszNodeName);
    else
        writer.Unsigned(NumberOf(desired.set, i));
    writer.Text(" (").Text(OriginText(desired.origins[i])).Char(')');
}

void WriteCheckDetail(Writer& writer, const DesiredSet& desired)
{
    const ParameterCheck* pCheck = FindParameterCheck(desired.nFailedCheck);
    if (pCheck == nullptr)
        return;
    const std::size_t i = pCheck->iValue;
    WriteValueSeen(writer, desired, i);
    switch (desired.nFailedCheck) {
    case IDS_MTU_BUFFER_SIZE: {
        const uint32_t lMtu = NumberOf(desired.set, MTU_SIZE_INDEX);
        const uint32_t lNeeded = lMtu / MTU_BUFFERS_MAX + (lMtu % MTU_BUFFERS_MAX != 0 ? 1 : 0);
        writer.Text(" needs BufferSize at least ").Unsigned(lNeeded).Text("; ");
        WriteValueSeen(writer, desired, BUFFER_SIZE_INDEX, " is ");
        return;
    }
    case IDS_HEADER_SPLIT_SIZE_RANGE:
        writer.Text(" must be 0, or ").Unsigned(HEADER_SPLIT_SIZE_MIN).Text(" to ");
        writer.Unsigned(NumberOf(desired.set, BUFFER_SIZE_INDEX) - 1).Text(" with ");
        WriteValueSeen(writer, desired, BUFFER_SIZE_INDEX);
        return;
    case IDS_ADAPTER_NODE_NAME: {
        // Bytes of the ANSI code page, which the text calls characters, as
        // NODE_NAME_BYTES tells.
        const auto nBytes = static_cast<uint32_t>(std::strlen(desired.pszNodeName));
        writer.Text(" has ").Unsigned(nBytes).Text(nBytes == 1 ? " character" : " characters");
        writer.Text("; it must be empty or have exactly ").Unsigned(NODE_NAME_BYTES);
        return;
    }
    }
    const Parameter& info = PARAMETERS[i];
    writer.Text(" must be ").Unsigned(info.lMin).Text(" to ").Unsigned(info.lMax);
}

void WriteInexactForm(Writer& writer, const StoredParameters& stored, std::size_t i)
{
    const StoredValue& value = stored.values[i];
    char acOther[16];
    writer.Text("stored as ").Text(TypeName(value.Type(), acOther));
    if (stored.problems[i] == ValueProblem::None) {
        writer.Text(" with characters beyond the ANSI code page");
        return;
    }
    writer.Text(" of ").Unsigned(value.AnsiSize()).Text(value.AnsiSize() == 1 ? " byte, " : " bytes, ");
    writer.Text(UnreadableText(stored.problems[i]));
}

int ReportRefusedSet(CommandSession& session, const CommandLine& line, const RefusedAdapter& adapter,
                     const DesiredSet& desired, const char* pszAfter)
{
    Writer& err = session.Error();
    if (adapter.bNamed)
        err.Text("adapter ").Char(adapter.cAdapter).Text(": ");
    const std::size_t i = desired.nUnreadable;
    if (i == PARAMETER_COUNT) {
        err.Text(CheckMessageText(desired.nFailedCheck)).Text(": ");
        WriteCheckDetail(err, desired);
        err.Char('.').Text(pszAfter).Line();
        return EXIT_CHECK_FAILED;
    }
    err.Text(ParameterValueName(i)).Text(" under ");
    WriteKeyName(err, adapter.pszPath);
    err.Text(" is ");
    WriteInexactForm(err, *adapter.pStored, i);
    err.Text(adapter.pStored->problems[i] != ValueProblem::None ? ", so only its default" : ", so only what it reads as");
    err.Text(" could be written over it: name it to replace it, as in ");
    err.Text(ParameterValueName(i)).Text("=... or 'vtnetctl reset -").Char(adapter.cAdapter).Char(' ');
    err.Text(ParameterValueName(i));
    if (line.pszComputer != nullptr)
        err.Text(" --computer ").Text(line.pszComputer);
    err.Text("'.").Text(pszAfter).Line();
    return EXIT_CHECK_FAILED;
}
