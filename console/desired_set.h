#ifndef VTNETCFG_CONSOLE_DESIRED_SET_H
#define VTNETCFG_CONSOLE_DESIRED_SET_H

#include "console/command_line.h"
#include "params/ip_parameter_set.h"

// The set a command asks for: the starting set with the command line's
// values applied (NAME=VALUE gives the value, a bare NAME or a reset of all
// gives the default), put through the six checks in their order. Returns
// CHECKS_PASSED, or the string ID of the first check that fails; *pDesired
// is complete only when they pass.
int DesiredSet(const CommandLine& line, const IpParameterSet& start, IpParameterSet* pDesired);

#endif
