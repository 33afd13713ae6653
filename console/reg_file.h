#ifndef VTNETCFG_CONSOLE_REG_FILE_H
#define VTNETCFG_CONSOLE_REG_FILE_H

#include "console/console_platform.h"
#include "console/output.h"
#include "params/ip_parameter_set.h"
#include "registry/driver_layout.h"

// A registry file that the platform's reg import and regedit take: the five
// values exactly as a save stores them, under the key of acRegPath. The
// file is all ASCII, so no code page or shell can change it on its way.
void WriteRegFile(Writer& out, ConsolePlatform& platform, const RegPath& acRegPath,
                  const IpParameterSet& set);

#endif
