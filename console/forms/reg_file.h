#ifndef VTNETCFG_CONSOLE_FORMS_REG_FILE_H
#define VTNETCFG_CONSOLE_FORMS_REG_FILE_H

#include "console/platform/output.h"
#include "params/ip_parameter_set.h"
#include "registry/driver_layout.h"
#include "registry/registry_access.h"

// Whether a node name can stand in a registry file: its lines hold no line break.
bool FitsRegFile(const IpParameterSet& set);

// A registry file that the platform's reg import and regedit take: the five
// values exactly as a save stores them, under the key of acRegPath. The
// name is written as the text it is, in the system's ANSI code page, which
// the importers read such a file in, as the dialog stores it; isLeadByte
// tells that code page's two-byte characters.
void WriteRegFile(Writer& out, const RegPath& acRegPath, const IpParameterSet& set, LeadByteTest isLeadByte);

#endif
