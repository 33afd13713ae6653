#ifndef VTNETCFG_CONSOLE_FORMS_QUOTED_TEXT_H
#define VTNETCFG_CONSOLE_FORMS_QUOTED_TEXT_H

#include "console/platform/output.h"
#include "registry/registry_access.h"

// What a text in quotes escapes besides a quote and a backslash.
enum class QuotedControls {
    AsTheyAre,  // a registry file carries them as they are
    Escaped,    // text for people: \xHH, so that no name looks like another
};

// The text in quotes, a quote and a backslash each after a backslash. It
// escapes characters, not bytes: the trail byte of a two-byte character,
// which isLeadByte tells, may be a quote or a backslash and stays as it is.
void WriteQuoted(Writer& out, const char* psz, LeadByteTest isLeadByte, QuotedControls controls);

#endif
