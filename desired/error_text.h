#ifndef VTNETCFG_DESIRED_ERROR_TEXT_H
#define VTNETCFG_DESIRED_ERROR_TEXT_H

#include <cstddef>
#include <cstdint>

#include "desired/desired_file.h"

// The most bytes of one text from the file that a message shows.
constexpr std::size_t SHOWN_MAX = 32;

// A FileError's message, written piece by piece; what does not fit is cut.
class ErrorText {
public:
    explicit ErrorText(FileError& error) : m_error(error) {}

    // Starts the message anew at the place: "line 3, column 18".
    ErrorText& Place(std::size_t nLine, std::size_t nColumn);
    // Starts the message anew, for an error without a place.
    ErrorText& Start();
    ErrorText& Text(const char* psz);
    ErrorText& Char(char ch);
    ErrorText& Unsigned(uint32_t lValue);
    // "byte 0x1f"
    ErrorText& Byte(unsigned char b);
    // Bytes from the file, at most SHOWN_MAX of them, "..." marking a cut.
    // A byte outside printable ASCII shows as '?', so that the message reads
    // the same in any code page.
    ErrorText& Shown(const char* pch, std::size_t nBytes);
    // The same between double quotes.
    ErrorText& Quoted(const char* pch, std::size_t nBytes);

private:
    FileError& m_error;
    std::size_t m_nUsed = 0;
};

#endif
