#ifndef VTNETCFG_CONSOLE_FORMS_JSON_WRITER_H
#define VTNETCFG_CONSOLE_FORMS_JSON_WRITER_H

#include <cstddef>
#include <cstdint>

#include "console/platform/console_platform.h"
#include "console/platform/output.h"

// The bytes of text converted at a time; a longer text goes in pieces.
constexpr std::size_t JSON_PIECE_SIZE = 512;

// One JSON document on one line. Texts go in in the system's ANSI code page
// and come out as UTF-8, escaped where JSON needs it; the writer takes its
// bytes as UTF-8 for as long as the document is written.
class JsonWriter {
public:
    JsonWriter(Writer& out, ConsolePlatform& platform)
        : m_out(out), m_platform(platform), m_outerEncoding(out.Encoding())
    {
        m_out.SetEncoding(TextEncoding::Utf8);
    }
    ~JsonWriter() { m_out.SetEncoding(m_outerEncoding); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const char* pszKey);
    JsonWriter& String(const char* pch, std::size_t nBytes);
    JsonWriter& String(const char* psz);
    // A text as the registry holds it, in UTF-16 least significant byte
    // first, up to its first NUL: exactly, whatever the code page.
    JsonWriter& HeldText(const unsigned char* pbHeld, std::size_t nBytes);
    // A text, or null for nullptr.
    JsonWriter& StringOrNull(const char* psz);
    JsonWriter& Number(uint32_t lValue);
    JsonWriter& Bool(bool b);
    JsonWriter& Null();
    // Ends the document's line.
    void End();

private:
    void BeforeValue();
    JsonWriter& Open(char ch);
    JsonWriter& Close(char ch);
    void Utf16(const char16_t* pwch, std::size_t nUnits);

    Writer& m_out;
    ConsolePlatform& m_platform;
    TextEncoding m_outerEncoding;
    bool m_bFirst = true;     // nothing written yet in the current object or array
    bool m_bAfterKey = false;  // a key waits for its value
};

#endif
