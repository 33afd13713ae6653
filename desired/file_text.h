#ifndef VTNETCFG_DESIRED_FILE_TEXT_H
#define VTNETCFG_DESIRED_FILE_TEXT_H

#include <cstddef>

#include "desired/desired_file.h"

// A desired-state file as its bytes are read: UTF-8, with or without a
// byte-order mark, or UTF-16 in either byte order with one, as Windows
// PowerShell 5.1's ">", Out-File and Notepad's "Unicode" write it. The size
// limit applies to the UTF-8 text, a UTF-16 file's mark taken as UTF-8's.

// Room for the bytes read. UTF-16 takes at most two bytes for each byte of
// the UTF-8 text, and two for its mark; the room holds more than the largest
// file, so that a larger one is told by its size.
constexpr std::size_t DESIRED_FILE_READ_SIZE = 2 + 2 * (DESIRED_FILE_MAX_BYTES + 1);

// Room for a UTF-16 file's UTF-8 text: one byte more than the largest, so
// that the parser refuses a larger text by its size.
constexpr std::size_t DESIRED_TEXT_ROOM = DESIRED_FILE_MAX_BYTES + 1;

// UTF-16 to UTF-8, exactly: the nBytes at pb are units in the byte order
// given, without a mark. A text of more than nCapacity bytes gives nCapacity
// of them, as the read of a file too big does. false when a surrogate is
// unpaired or the bytes end inside a unit: *pError places it, lines ending
// at LF and columns counted in characters.
bool Utf16ToUtf8(const unsigned char* pb, std::size_t nBytes, bool bBigEndian, char* pch, std::size_t nCapacity,
                 std::size_t* pnBytes, FileError* pError);

// ParseDesiredFile or ParseDesiredInstance.
using DesiredParser = bool (*)(char* pchText, std::size_t nBytes, DesiredFile* pFile, FileError* pError);

// Parses a file's bytes with parse. UTF-8 is parsed in place; UTF-16 is
// converted into pchRoom, DESIRED_TEXT_ROOM bytes, which its names then point
// into, and its places count columns in characters rather than bytes. A file
// without a mark that looks like UTF-16 is refused without a place.
bool ParseFileBytes(char* pchBytes, std::size_t nBytes, char* pchRoom, DesiredParser parse, DesiredFile* pFile,
                    FileError* pError);

#endif
