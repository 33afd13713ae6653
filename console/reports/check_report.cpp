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

namespace {

// NAME under KEY is stored as TYPE, and what makes a load read it as
// another value.
void WriteHeldForm(Writer& err, const RefusedAdapter& adapter, std::size_t i)
{
    err.Text(ParameterValueName(i)).Text(" under ");
    WriteKeyName(err, adapter.pszPath);
    err.Text(" is ");
    WriteInexactForm(err, *adapter.pStored, i);
}

// "vtnetctl: adapter 2: ", or less when the adapter goes without saying.
void StartRefusedLine(CommandSession& session, const RefusedAdapter& adapter)
{
    Writer& err = session.Error();
    if (adapter.bNamed)
        err.Text("adapter ").Char(adapter.cAdapter).Text(": ");
}

// How to replace value i, and the end of the line.
int WriteReplacement(Writer& err, const CommandLine& line, const RefusedAdapter& adapter, std::size_t i,
                     const char* pszAfter)
{
    err.Text(ParameterValueName(i)).Text("=... or 'vtnetctl reset -").Char(adapter.cAdapter).Char(' ');
    err.Text(ParameterValueName(i));
    if (line.pszComputer != nullptr)
        err.Text(" --computer ").Text(line.pszComputer);
    err.Text("'.").Text(pszAfter).Line();
    return EXIT_CHECK_FAILED;
}

}  // namespace

namespace {

void WriteCheckDetail(Writer& writer, const DesiredSet& desired, const ParameterCheck& check)
{
    const std::size_t i = check.iValue;
    WriteValueSeen(writer, desired, i);
    switch (check.nStringId) {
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

}  // namespace

void WriteFailedCheck(Writer& writer, const DesiredSet& desired, const ParameterCheck& check)
{
    writer.Text(check.pszMessage).Text(": ");
    WriteCheckDetail(writer, desired, check);
    writer.Char('.');
}

void WriteInexactForm(Writer& writer, const StoredParameters& stored, std::size_t i)
{
    const StoredValue& value = stored.values[i];
    const HeldForm held = HeldFormOf(stored, i);
    char acOther[16];
    writer.Text("stored as ").Text(TypeName(value.Type(), acOther));
    if (held != HeldForm::BeyondAnsi) {
        const uint32_t lSize = value.AsHeld().Size();
        writer.Text(" of ").Unsigned(lSize).Text(lSize == 1 ? " byte" : " bytes");
    }
    if (held == HeldForm::Unreadable || held == HeldForm::OtherType)
        writer.Text(", ").Text(InexactText(stored, i));
    else
        writer.Text(" with ").Text(held == HeldForm::BeyondAnsi ? "characters beyond the ANSI code page"
                                                                : MORE_AFTER_END_TEXT);
}

int ReportRefusedSet(CommandSession& session, const CommandLine& line, const RefusedAdapter& adapter,
                     const DesiredSet& desired, const char* pszAfter)
{
    const std::size_t i = desired.nUnreadable;
    Writer& err = session.err;
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT && i == PARAMETER_COUNT; ++n) {
        if (!FailsCheckAt(desired.failedChecks, n))
            continue;
        StartRefusedLine(session, adapter);
        WriteFailedCheck(err, desired, ParameterCheckAt(n));
        if (desired.failedChecks >> n == 1u)
            err.Text(pszAfter);
        err.Line();
    }
    if (i == PARAMETER_COUNT)
        return EXIT_CHECK_FAILED;
    StartRefusedLine(session, adapter);
    WriteHeldForm(err, adapter, i);
    err.Text(HeldFormOf(*adapter.pStored, i) == HeldForm::Unreadable ? ", so only its default"
                                                                      : ", so only what it reads as");
    err.Text(" could be written over it: name it to replace it, as in ");
    return WriteReplacement(err, line, adapter, i, pszAfter);
}

int ReportBeyondRegFile(CommandSession& session, const CommandLine& line, const RefusedAdapter& adapter,
                        std::size_t i)
{
    Writer& err = session.Error();
    WriteHeldForm(err, adapter, i);
    err.Text(", which a registry file in the ANSI code page cannot hold: replace it first, as in ");
    return WriteReplacement(err, line, adapter, i, " Nothing was exported.");
}
