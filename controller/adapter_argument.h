#ifndef VTNETCFG_CONTROLLER_ADAPTER_ARGUMENT_H
#define VTNETCFG_CONTROLLER_ADAPTER_ARGUMENT_H

// Whether a byte is the lead byte of a double-byte character in the ANSI code page.
using LeadByteTest = bool (*)(unsigned char ch);

// The argument text of a windowed program: the command line without the
// program name (quoted or not) and the blanks and control bytes after it.
const char* ArgumentText(const char* pszCommandLine, LeadByteTest pfnIsLeadByte);

// The character right after the first '-' of the argument text, or NUL when
// there is none.
char GetAdapterNumber(const char* lpCmdLine);

// The next adapter to try: '9' wraps to '1', anything else takes the next code.
void AdvanceAdapter(char& cAdapterNumber);

#endif
