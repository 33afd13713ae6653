#ifndef VTNETCFG_CONSOLE_PLATFORM_CONSOLE_TEXT_H
#define VTNETCFG_CONSOLE_PLATFORM_CONSOLE_TEXT_H

#include <cstddef>
#include <cstdint>

#include "console/platform/console_platform.h"

// The code page that is UTF-8, as the ANSI code page or a document's.
constexpr uint32_t UTF8_CODE_PAGE = 65001;

// The bytes of the character that starts with byte b, in the code page
// whose lead bytes the test tells.
std::size_t CharacterBytes(unsigned char b, uint32_t lCodePage, LeadByteTest isLeadByte);

// The most bytes one run of console text holds; each gives at most one
// UTF-16 unit.
constexpr std::size_t CONSOLE_RUN_SIZE = 512;

// One stream's bytes on their way to a console window, which takes UTF-16.
// A code page converts only whole characters, and the writes that come in
// are cut where their buffer was full: the bytes are handed on as runs of
// whole characters, each with the code page it is in, and a character that
// a write leaves unfinished waits for the rest of it in the next write.
class ConsoleText {
public:
    // Takes the bytes of one write, after what the last one left unfinished.
    // Text is in the ANSI code page given, whose lead bytes the test tells;
    // UTF-8 documents are in UTF-8 whatever the ANSI code page.
    void Start(TextEncoding encoding, const char* pch, std::size_t nBytes, uint32_t lAnsiCodePage,
               LeadByteTest isLeadByte);

    // The next run of whole characters and its code page; false once all
    // is handed on but an unfinished character, which is kept.
    bool Next(char (&acRun)[CONSOLE_RUN_SIZE], std::size_t* pnBytes, uint32_t* plCodePage);

private:
    // Takes up to nBytes of the write's bytes onto the end of the run.
    std::size_t Take(char* pchRun, std::size_t nBytes);

    const char* m_pch = nullptr;
    std::size_t m_nLeft = 0;
    uint32_t m_lCodePage = 0;
    LeadByteTest m_isLeadByte = NoLeadByte;
    // A character that a write left unfinished: at most three bytes of UTF-8.
    char m_achPending[3] = {};
    std::size_t m_nPending = 0;
    uint32_t m_lPendingCodePage = 0;
};

#endif
