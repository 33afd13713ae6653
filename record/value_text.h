#ifndef VTNETCFG_RECORD_VALUE_TEXT_H
#define VTNETCFG_RECORD_VALUE_TEXT_H

#include <cstddef>

#include "params/ip_parameter_set.h"
#include "registry/registry_access.h"

// Room for one character of a text in quotes and its terminator: "\x1B",
// or the two bytes of a double-byte character.
using QuotedChar = char[5];

// The form in quotes of the character at pch: a quote and a backslash each
// after a backslash, with bEscapeControls a control as \xHH (so that no
// name looks like another), a double-byte character, which isLeadByte
// tells, as it is. Returns how many bytes of pch it takes.
std::size_t FormQuotedChar(const char* pch, LeadByteTest isLeadByte, bool bEscapeControls, QuotedChar& acForm);

// Room for a value's text: the node name in quotes, each byte escaped.
constexpr std::size_t VALUE_TEXT_SIZE = 2 + 4 * (NODE_NAME_SIZE - 1) + 1;
using ValueText = char[VALUE_TEXT_SIZE];

// Value i of the set as people read it in vtnetctl's output and in the
// events of vtnetctl and the dialog alike: a number in decimal, the node
// name in quotes with its controls escaped.
void FormValueText(const IpParameterSet& set, std::size_t i, LeadByteTest isLeadByte, ValueText& acText);

#endif
