#ifndef VTNETCFG_CONSOLE_FORMS_REG_FILE_H
#define VTNETCFG_CONSOLE_FORMS_REG_FILE_H

#include <cstddef>

#include "console/platform/console_platform.h"
#include "console/platform/output.h"
#include "params/ip_parameter_set.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"
#include "snapshot/stored_values.h"

// Whether a node name can stand in a registry file: its lines hold no line break.
bool FitsRegFile(const IpParameterSet& set);

// The first byte of the text that is no character of the code page, a lead
// byte that the byte after it does not complete, which no importer reads back
// as it is; nullptr where there is none.
const char* FirstByteOfNoCharacter(const char* psz, CharacterTest characterBytes);

// The first value that a registry file in the ANSI code page cannot give
// as the registry holds it, or PARAMETER_COUNT: a string not read as held
// (HeldFormOf), since the importers read a string's hex(n) bytes in that
// code page too, not as the UTF-16 the registry holds.
std::size_t FirstValueBeyondRegFile(const StoredParameters& stored);

// A registry file that the platform's reg import and regedit take, under
// the key of acRegPath: each value read as held (an absent one as its
// default) as a save stores it, and any other as hex(n), its type and bytes
// as held. A name is written as the text it is, in the system's ANSI code
// page, which the importers read such a file in, as the dialog stores it;
// characterBytes tells that code page's characters.
void WriteRegFile(Writer& out, const RegPath& acRegPath, const StoredParameters& stored,
                  CharacterTest characterBytes);

#endif
