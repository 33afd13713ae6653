#ifndef VTNETCFG_CONSOLE_DSC_DSC_LIST_H
#define VTNETCFG_CONSOLE_DSC_DSC_LIST_H

#include "console/command_line/command_line.h"
#include "console/command_line/command_session.h"

// dsc OPERATION --list: the DSC resource Vantrel.VTR41NET/AdapterList, whose
// one instance is a desired-state file's document, {"adapters": [...]}, and
// whose operations are test and apply's over all its adapters at once.
int DscListGet(const CommandLine& line, CommandSession& session);
int DscListTest(const CommandLine& line, CommandSession& session);
int DscListSet(const CommandLine& line, CommandSession& session);
int DscListWhatIf(const CommandLine& line, CommandSession& session);
int DscListExport(const CommandLine& line, CommandSession& session);

#endif
