#ifndef VTNETCFG_CONSOLE_FORMS_QUOTED_TEXT_H
#define VTNETCFG_CONSOLE_FORMS_QUOTED_TEXT_H

#include "console/platform/console_platform.h"
#include "console/platform/output.h"

// What a text in quotes escapes besides a quote and a backslash.
enum class QuotedControls {
    AsTheyAre,  // a registry file carries them as they are
    Escaped,    // text for people: \xHH, so that no name looks like another
};

// The text in quotes, a quote and a backslash each after a backslash. It
// escapes characters, not bytes: the trail byte of a two-byte character,
// which the code page's test tells, may be a quote or a backslash and stays
// as it is; after a lead byte that makes no character with it, it is a
// character of its own. Text for people gives such a lead byte as \xHH too,
// so that no reader takes it and what follows for one character.
void WriteQuoted(Writer& out, const char* psz, CharacterTest characterBytes, QuotedControls controls);

#endif
