#ifndef VTNETCFG_CONSOLE_FORMS_VALUE_FORMS_H
#define VTNETCFG_CONSOLE_FORMS_VALUE_FORMS_H

#include <cstddef>
#include <cstdint>

#include "console/forms/json_writer.h"
#include "console/platform/output.h"
#include "registry/driver_layout.h"
#include "snapshot/change_plan.h"
#include "snapshot/stored_values.h"

// How values are shown, for people and in JSON, by every command.

// A registry key path as people read it: HKLM\SYSTEM\...
constexpr char KEY_NAME_ROOT[] = "HKLM\\";
using KeyName = char[sizeof KEY_NAME_ROOT - 1 + REG_PATH_SIZE];
static_assert(sizeof LINKAGE_KEY_PATH <= REG_PATH_SIZE, "the Linkage key's name fits too");
void FormKeyName(const char* pszPath, KeyName& acKey);
void WriteKeyName(Writer& writer, const char* pszPath);

// A registry type's name, REG_DWORD and the like; acOther holds the text of
// a type without a name.
const char* TypeName(uint32_t lType, char (&acOther)[16]);

// A parameter's value for people: a number in decimal, a name in quotes.
void WriteValueText(Writer& writer, const IpParameterSet& set, std::size_t i);

// A node name for people, in quotes, escaped as WriteQuoted escapes it
// for people.
void WriteNodeNameText(Writer& writer, const char* pszName);

// Why a present value cannot be read, in two or three words; nullptr for None.
const char* UnreadableText(ValueProblem problem);

// A parameter's value in JSON: a number, or the name as a string.
void WriteValueJson(JsonWriter& json, const IpParameterSet& set, std::size_t i);

// The adapter's header line for people: computer, adapter, key.
void WriteAdapterHeading(Writer& writer, const char* pszComputer, char cAdapter,
                         const char* pszPath);

// An instance of the desired state: "adapter" and the five values.
void WriteInstanceJson(JsonWriter& json, char cAdapter, const IpParameterSet& set);

// Why value i cannot be given as the registry holds it (HeldFormOf): its
// unreadable form, OTHER_TYPE_TEXT or OTHER_TEXT_TYPE_TEXT, MORE_AFTER_END_TEXT or
// HELD_BEYOND_ANSI_TEXT; nullptr when it can, or is absent.
const char* InexactText(const StoredParameters& stored, std::size_t i);

// The instance as the adapter holds it: each value InexactText finds is left
// out, since any value given would be a stand-in that an apply would write;
// an absent one is given its default, which is what a save stores.
void WriteStoredInstanceJson(JsonWriter& json, char cAdapter, const StoredParameters& stored);

// The "computer" and "adapter" members every document starts with.
void WriteTargetJson(JsonWriter& json, const char* pszComputer, char cAdapter);

// What a parameter accepts, for people: its range, its rule, or both.
void WriteAcceptedText(Writer& writer, std::size_t i);

// The restart every change needs, for people.
constexpr const char* RESTART_TEXT =
    "The driver reads its parameters when it starts: the change takes effect when the "
    "adapter's driver next starts, in practice after a restart of the machine.";
constexpr const char* WHAT_IF_RESTART_TEXT =
    "A restart would be needed: the driver reads its parameters when it starts.";

// A stored string whose characters the ANSI code page cannot all hold, so
// that a load shows it with others in their place. Short enough for the
// old-value column of set.
constexpr const char* HELD_BEYOND_ANSI_TEXT = "beyond ANSI";
// A number's 4 bytes held as a type that holds no number, and a name's
// bytes as a type that holds no string.
constexpr const char* OTHER_TYPE_TEXT = "not a number type";
constexpr const char* OTHER_TEXT_TYPE_TEXT = "not a string type";
// A name with more than NULs after its first terminator.
constexpr const char* MORE_AFTER_END_TEXT = "more after its end";

// The value a change replaces, and how it was stored when that is not the
// form the plan writes: (absent), (unreadable), its type, (more after its
// end) or (beyond ANSI).
void WriteStoredValueText(Writer& writer, const StoredParameters& stored, const ChangePlan& plan, std::size_t i);

// The "values" object of a change: old, stored (as in show), new and
// changed for each of the five.
void WriteChangesJson(JsonWriter& json, const StoredParameters& old, const IpParameterSet& desired,
                      const ChangePlan& plan);

// show's table of the five values, each value's problems, what is
// accepted, and the first check the effective values fail.
void WriteValuesText(Writer& writer, const StoredParameters& stored);

// The "values" object of show and list.
void WriteValuesJson(JsonWriter& json, const StoredParameters& stored);

// The "passesChecks" and "failedCheck" members of show and list.
void WriteChecksJson(JsonWriter& json, const StoredParameters& stored);

#endif
