#ifndef VTNETCFG_CONSOLE_FORMS_JSON_WRITER_H
#define VTNETCFG_CONSOLE_FORMS_JSON_WRITER_H

#include <cstddef>
#include <cstdint>

#include "console/platform/console_platform.h"
#include "console/platform/output.h"

// The bytes of text converted at a time; a longer text goes in pieces.
constexpr std::size_t JSON_PIECE_SIZE = 512;

// How a document is laid out: on one line, for programs that read a line
// at a time; or for people who edit and compare it, a member or an element
// on each line, indented two spaces for each level.
enum class JsonLayout { OneLine, Indented };

// One JSON document. Texts go in in the system's ANSI code page and come
// out as UTF-8, escaped where JSON needs it; the writer takes its bytes as
// UTF-8 for as long as the document is written.
class JsonWriter {
public:
    JsonWriter(Writer& out, ConsolePlatform& platform, JsonLayout layout = JsonLayout::OneLine)
        : m_out(out), m_platform(platform), m_outerEncoding(out.Encoding()), m_layout(layout)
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
    // In the indented layout, a new line at the current level's indent.
    void NewLine();

    Writer& m_out;
    ConsolePlatform& m_platform;
    TextEncoding m_outerEncoding;
    JsonLayout m_layout;
    std::size_t m_nDepth = 0;  // objects and arrays open
    bool m_bFirst = true;     // nothing written yet in the current object or array
    bool m_bAfterKey = false;  // a key waits for its value
};

#endif
