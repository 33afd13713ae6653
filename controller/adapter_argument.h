#ifndef VTNETCFG_CONTROLLER_ADAPTER_ARGUMENT_H
#define VTNETCFG_CONTROLLER_ADAPTER_ARGUMENT_H

#include "registry/registry_access.h"

// The argument text of a windowed program: the command line without the
// program name (quoted or not) and the blanks and control bytes after it.
const char* ArgumentText(const char* pszCommandLine, LeadByteTest pfnIsLeadByte);

// The character right after the first '-' of the argument text, or NUL when
// there is none.
char GetAdapterNumber(const char* lpCmdLine);

// The next adapter to try: '9' wraps to '1', anything else takes the next code.
void AdvanceAdapter(char& cAdapterNumber);

#endif
