#ifndef VTNETCFG_CONSOLE_PLATFORM_OUTPUT_H
#define VTNETCFG_CONSOLE_PLATFORM_OUTPUT_H

#include <cstddef>
#include <cstdint>

#include "console/platform/console_platform.h"

// Text lines fit a console of 80 columns without making it wrap.
constexpr std::size_t LINE_WIDTH = 79;

// Where a Writer's bytes can go instead of its stream: a form that makes
// something else of them.
class TextSink {
public:
    // Returns RESULT_SUCCESS, or the code of the failure.
    virtual uint32_t Take(TextEncoding encoding, const char* pch, std::size_t nBytes) = 0;

protected:
    ~TextSink() = default;
};

// Buffered text for one output stream. Lines end in CR LF, as Windows
// programs write them; columns count bytes.
class Writer {
public:
    Writer(ConsolePlatform& platform, OutputStream stream) : m_platform(platform), m_stream(stream) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer() { Flush(); }

    // The code of the first write that failed, or RESULT_SUCCESS; what comes
    // after a failure is not written.
    uint32_t Failure() const { return m_lFailure; }

    // The bytes from here on are in this encoding; those before go out first.
    void SetEncoding(TextEncoding encoding);
    TextEncoding Encoding() const { return m_encoding; }
    // The characters of the ANSI code page, which its text is in.
    CharacterTest Characters() { return m_platform.Characters(); }
    // The bytes from here on go to the sink; those before go out first.
    void Divert(TextSink& sink);

    Writer& Text(const char* psz);
    Writer& Chars(const char* pch, std::size_t nBytes);
    Writer& Char(char ch);
    Writer& Unsigned(uint32_t lValue);
    // Exactly nDigits hexadecimal digits: lower case, as .reg files have
    // them, or upper case, as characters are named (U+00E9).
    enum class HexCase { Lower, Upper };
    Writer& Hex(uint32_t lValue, int nDigits, HexCase hexCase = HexCase::Lower);
    // Spaces up to the column, and at least one.
    Writer& Column(std::size_t nColumn);
    Writer& Line();
    // The text as lines of at most LINE_WIDTH, broken at spaces, each but
    // the first indented to the column the text starts at; ends the line.
    Writer& Paragraph(const char* psz);
    void Flush();

private:
    ConsolePlatform& m_platform;
    OutputStream m_stream;
    TextSink* m_pSink = nullptr;
    TextEncoding m_encoding = TextEncoding::Ansi;
    char m_acBuffer[1024];
    std::size_t m_nUsed = 0;
    std::size_t m_nColumn = 0;
    uint32_t m_lFailure = 0;
};

#endif
