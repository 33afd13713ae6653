#include "record/event_record.h"

#include <initializer_list>

#include "params/field_text.h"

void FormCommandLineInsert(const char16_t* pwszLine, char16_t (&awchInsert)[EVENT_INSERT_SIZE])
{
    std::size_t cchLine = 0;
    while (pwszLine[cchLine] != u'\0')
        ++cchLine;
    std::size_t cchKept = cchLine < EVENT_INSERT_SIZE ? cchLine : EVENT_INSERT_SIZE - EVENT_CUT_ROOM;
    // A character of two UTF-16 units is kept whole or left out whole.
    if (cchKept != cchLine && cchKept != 0 && (pwszLine[cchKept - 1] & 0xFC00) == 0xD800)
        --cchKept;
    for (std::size_t n = 0; n < cchKept; ++n)
        awchInsert[n] = pwszLine[n];
    awchInsert[cchKept] = u'\0';
    if (cchKept == cchLine)
        return;
    TextBuffer acCount;
    FormatFieldNumber(static_cast<uint32_t>(cchLine - cchKept), acCount);
    for (const char* psz : {EVENT_CUT_START, static_cast<const char*>(acCount), EVENT_CUT_CHARACTERS_END})
        while (*psz != '\0')
            awchInsert[cchKept++] = static_cast<char16_t>(*psz++);
    awchInsert[cchKept] = u'\0';
}
