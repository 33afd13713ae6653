#include "console/forms/value_forms.h"

#include <cstring>

#include "console/forms/quoted_text.h"
#include "console/forms/value_problems.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"

namespace {

const char* const TYPE_NAMES[] = {
    "REG_NONE",          "REG_SZ",        "REG_EXPAND_SZ",        "REG_BINARY",
    "REG_DWORD",         "REG_DWORD_BIG_ENDIAN", "REG_LINK",      "REG_MULTI_SZ",
    "REG_RESOURCE_LIST", "REG_FULL_RESOURCE_DESCRIPTOR", "REG_RESOURCE_REQUIREMENTS_LIST",
    "REG_QWORD",
};

}  // namespace

const char* UnreadableText(ValueProblem problem)
{
    switch (problem) {
    case ValueProblem::WrongSize:
        return "wrong size";
    case ValueProblem::TooLong:
        return "too long";
    case ValueProblem::NoTerminator:
        return "no terminator";
    case ValueProblem::None:
        break;
    }
    return nullptr;
}

namespace {

// Columns of show's table, and of the accepted values under it.
constexpr std::size_t COLUMN_EFFECTIVE = 17;
constexpr std::size_t COLUMN_DEFAULT = 38;
constexpr std::size_t COLUMN_STORED = 47;
constexpr std::size_t COLUMN_ACCEPTED = 19;

void WriteStoredText(Writer& writer, const StoredValue& value)
{
    if (!value.Present()) {
        writer.Text("absent");
        return;
    }
    char acOther[16];
    const uint32_t lSize = value.AsHeld().Size();
    writer.Text(TypeName(value.Type(), acOther)).Text(" (").Unsigned(lSize);
    writer.Text(lSize == 1 ? " byte)" : " bytes)");
}

}  // namespace

void FormKeyName(const char* pszPath, KeyName& acKey)
{
    std::memcpy(acKey, KEY_NAME_ROOT, sizeof KEY_NAME_ROOT - 1);
    std::memcpy(acKey + sizeof KEY_NAME_ROOT - 1, pszPath, std::strlen(pszPath) + 1);
}

void WriteKeyName(Writer& writer, const char* pszPath)
{
    writer.Text(KEY_NAME_ROOT).Text(pszPath);
}

const char* TypeName(uint32_t lType, char (&acOther)[16])
{
    if (lType < sizeof TYPE_NAMES / sizeof TYPE_NAMES[0])
        return TYPE_NAMES[lType];
    // "type" and up to ten digits.
    char* pch = acOther + sizeof acOther;
    *--pch = '\0';
    do {
        *--pch = static_cast<char>('0' + lType % 10u);
        lType /= 10u;
    } while (lType != 0);
    pch -= 5;
    std::memcpy(pch, "type ", 5);
    return pch;
}

void WriteValueText(Writer& writer, const IpParameterSet& set, std::size_t i)
{
    if (IsNumber(i)) {
        writer.Unsigned(NumberOf(set, i));
        return;
    }
    WriteNodeNameText(writer, set.acAdapterNodeName);
}

void WriteNodeNameText(Writer& writer, const char* pszName)
{
    WriteQuoted(writer, pszName, writer.Characters(), QuotedControls::Escaped);
}

void WriteValueJson(JsonWriter& json, const IpParameterSet& set, std::size_t i)
{
    if (!IsNumber(i))
        json.String(set.acAdapterNodeName);
    else
        json.Number(NumberOf(set, i));
}

void WriteAdapterHeading(Writer& writer, const char* pszComputer, char cAdapter, const char* pszPath)
{
    if (pszComputer != nullptr)
        writer.Text("Computer ").Text(pszComputer).Text(", adapter ");
    else
        writer.Text("Adapter ");
    writer.Char(cAdapter).Text(": ");
    WriteKeyName(writer, pszPath);
    writer.Line();
}

namespace {

// The instance's values, all of them or, with pStored, those it gives exactly.
void WriteInstanceValuesJson(JsonWriter& json, char cAdapter, const IpParameterSet& set,
                             const StoredParameters* pStored)
{
    json.Key("adapter").String(&cAdapter, 1);
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        if (pStored != nullptr && InexactText(*pStored, i) != nullptr)
            continue;
        json.Key(ParameterValueName(i));
        WriteValueJson(json, set, i);
    }
}

// The value under pszKey, then whether it is the value the registry holds:
// a name beyond the code page is given as held, not as a load reads it;
// the name then says whether it is beyond the code page.
void WriteReadValueJson(JsonWriter& json, const StoredParameters& stored, std::size_t i, const char* pszKey)
{
    const HeldForm held = HeldFormOf(stored, i);
    const ValueBytes& bytes = stored.values[i].AsHeld();
    // A byte after the last whole UTF-16 unit is part of no text.
    const bool bAsHeld = held == HeldForm::BeyondAnsi && bytes.Size() % 2 == 0;
    json.Key(pszKey);
    if (bAsHeld)
        json.HeldText(bytes.Data(), bytes.Size());
    else
        WriteValueJson(json, stored.effective, i);
    json.Key("stored").Bool(stored.values[i].Present() && (held == HeldForm::Exact || bAsHeld));
    if (!IsNumber(i))
        json.Key("beyondCodePage").Bool(stored.values[i].Present() && !stored.values[i].HeldAsRead());
}

}  // namespace

void WriteInstanceJson(JsonWriter& json, char cAdapter, const IpParameterSet& set)
{
    WriteInstanceValuesJson(json, cAdapter, set, nullptr);
}

const char* InexactText(const StoredParameters& stored, std::size_t i)
{
    switch (HeldFormOf(stored, i)) {
    case HeldForm::Unreadable:
        return UnreadableText(stored.problems[i]);
    case HeldForm::OtherType:
        return IsNumber(i) ? OTHER_TYPE_TEXT : OTHER_TEXT_TYPE_TEXT;
    case HeldForm::MoreAfterEnd:
        return MORE_AFTER_END_TEXT;
    case HeldForm::BeyondAnsi:
        return HELD_BEYOND_ANSI_TEXT;
    case HeldForm::Exact:
        break;
    }
    return nullptr;
}

void WriteStoredInstanceJson(JsonWriter& json, char cAdapter, const StoredParameters& stored)
{
    WriteInstanceValuesJson(json, cAdapter, stored.effective, &stored);
}

void WriteTargetJson(JsonWriter& json, const char* pszComputer, char cAdapter)
{
    json.Key("computer").StringOrNull(pszComputer);
    json.Key("adapter").String(&cAdapter, 1);
}

void WriteAcceptedText(Writer& writer, std::size_t i)
{
    const Parameter& info = PARAMETERS[i];
    if (info.bHasRange)
        writer.Unsigned(info.lMin).Text(" - ").Unsigned(info.lMax).Text(info.pszRule != nullptr ? ", " : "");
    if (info.pszRule != nullptr)
        writer.Text(info.pszRule);
}

void WriteValuesText(Writer& writer, const StoredParameters& stored)
{
    const IpParameterSet defaults = DefaultParameterSet();
    char aacProblems[PARAMETER_COUNT][PROBLEM_TEXT_SIZE];
    writer.Text("Value").Column(COLUMN_EFFECTIVE).Text("Effective").Column(COLUMN_DEFAULT).Text("Default");
    writer.Column(COLUMN_STORED).Text("Stored").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        DescribeValueProblem(stored, i, aacProblems[i]);
        writer.Text(ParameterValueName(i)).Column(COLUMN_EFFECTIVE);
        WriteValueText(writer, stored.effective, i);
        if (aacProblems[i][0] != '\0')
            writer.Text(" !");
        writer.Column(COLUMN_DEFAULT);
        WriteValueText(writer, defaults, i);
        writer.Column(COLUMN_STORED);
        WriteStoredText(writer, stored.values[i]);
        writer.Line();
    }
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
        if (aacProblems[i][0] != '\0')
            writer.Text("! ").Text(ParameterValueName(i)).Text(": ").Text(aacProblems[i]).Line();
    writer.Text("Accepted:").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        writer.Text("  ").Text(ParameterValueName(i)).Column(COLUMN_ACCEPTED);
        WriteAcceptedText(writer, i);
        writer.Line();
    }
    const int nFailedCheck = FirstFailedCheck(stored);
    if (nFailedCheck == CHECKS_PASSED)
        writer.Text("The effective values pass every check.").Line();
    else
        writer.Text("The effective values fail a check:").Line().Text("  ").Text(CheckMessageText(nFailedCheck)).Line();
}

void WriteStoredValueText(Writer& writer, const StoredParameters& stored, const ChangePlan& plan, std::size_t i)
{
    WriteValueText(writer, stored.effective, i);
    const StoredValue& value = stored.values[i];
    char acOther[16];
    if (!value.Present())
        writer.Text(" (absent)");
    else if (!IsStoredReadably(stored, i))
        writer.Text(" (unreadable)");
    else if (value.Type() != plan.forms[i].lType) {
        writer.Text(" (").Text(TypeName(value.Type(), acOther));
        if (!value.HeldAsRead())
            writer.Text(", ").Text(HELD_BEYOND_ANSI_TEXT);
        writer.Text(")");
    } else if (HeldFormOf(stored, i) == HeldForm::MoreAfterEnd) {
        writer.Text(" (").Text(MORE_AFTER_END_TEXT).Text(")");
    } else if (!value.HeldAsRead()) {
        writer.Text(" (").Text(HELD_BEYOND_ANSI_TEXT).Text(")");
    }
}

void WriteChangesJson(JsonWriter& json, const StoredParameters& old, const IpParameterSet& desired,
                      const ChangePlan& plan)
{
    json.BeginObject();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        json.Key(ParameterValueName(i)).BeginObject();
        WriteReadValueJson(json, old, i, "old");
        json.Key("new");
        WriteValueJson(json, desired, i);
        json.Key("changed").Bool(plan.abWrite[i]).EndObject();
    }
    json.EndObject();
}

void WriteValuesJson(JsonWriter& json, const StoredParameters& stored)
{
    const IpParameterSet defaults = DefaultParameterSet();
    json.BeginObject();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const StoredValue& value = stored.values[i];
        const Parameter& info = PARAMETERS[i];
        char acOther[16];
        char acProblem[PROBLEM_TEXT_SIZE];
        DescribeValueProblem(stored, i, acProblem);
        json.Key(ParameterValueName(i)).BeginObject();
        WriteReadValueJson(json, stored, i, "value");
        json.Key("type").StringOrNull(value.Present() ? TypeName(value.Type(), acOther) : nullptr);
        json.Key("unreadable").StringOrNull(UnreadableText(stored.problems[i]));
        json.Key("problem").StringOrNull(acProblem[0] != '\0' ? acProblem : nullptr);
        json.Key("default");
        WriteValueJson(json, defaults, i);
        if (info.bHasRange)
            json.Key("min").Number(info.lMin).Key("max").Number(info.lMax);
        if (info.pszRule != nullptr)
            json.Key("rule").String(info.pszRule);
        json.EndObject();
    }
    json.EndObject();
}

void WriteChecksJson(JsonWriter& json, const StoredParameters& stored)
{
    const int nFailedCheck = FirstFailedCheck(stored);
    json.Key("passesChecks").Bool(nFailedCheck == CHECKS_PASSED).Key("failedCheck");
    if (nFailedCheck == CHECKS_PASSED)
        json.Null();
    else
        json.BeginObject().Key("id").Number(static_cast<uint32_t>(nFailedCheck))
            .Key("message").String(CheckMessageText(nFailedCheck)).EndObject();
}
