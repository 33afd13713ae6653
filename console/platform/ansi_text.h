#ifndef VTNETCFG_CONSOLE_PLATFORM_ANSI_TEXT_H
#define VTNETCFG_CONSOLE_PLATFORM_ANSI_TEXT_H

#include <cstddef>
#include <cstdint>

#include "console/platform/console_platform.h"
#include "console/platform/output.h"

// Text that comes in as UTF-16 or UTF-8 and is kept in the ANSI code page,
// exactly or not at all.

// Validated UTF-8 to UTF-16; returns the units stored, at most one per byte.
std::size_t Utf8ToUtf16(const char* pch, std::size_t nBytes, char16_t* pwch);

// The units of a UTF-16 text before its terminator.
std::size_t Utf16Length(const char16_t* pwsz);

// The first character of the text that the ANSI code page cannot hold.
uint32_t FirstUnheldCharacter(ConsolePlatform& platform, const char16_t* pwch, std::size_t nUnits);

// The text in the ANSI code page with '?' for each character that it cannot
// hold: a form that only names the text in messages, never one to store.
// Returns the bytes stored, at most nCapacity.
std::size_t ShownInAnsi(ConsolePlatform& platform, const char16_t* pwch, std::size_t nUnits, char* pch,
                        std::size_t nCapacity);

// "holds U+0416, which this computer's ANSI code page (1252) cannot hold"
void WriteUnheldCharacter(Writer& writer, ConsolePlatform& platform, uint32_t lCodePoint);

#endif
