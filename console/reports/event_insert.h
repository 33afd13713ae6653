#ifndef VTNETCFG_CONSOLE_REPORTS_EVENT_INSERT_H
#define VTNETCFG_CONSOLE_REPORTS_EVENT_INSERT_H

#include <cstddef>
#include <cstdint>

#include "console/platform/output.h"
#include "record/event_record.h"

// An insert made with a Writer's forms: up to nBytes - 1 bytes of text,
// then, when values were left out, the mark that says how many, in the
// room kept for it.
template <std::size_t nBytes>
class InsertText final : public TextSink {
public:
    uint32_t Take(TextEncoding, const char* pch, std::size_t nTaken) override
    {
        for (std::size_t n = 0; n < nTaken; ++n) {
            if (m_nUsed + 1 < (m_bMarking ? sizeof m_acText : nBytes))
                m_acText[m_nUsed++] = pch[n];
            else
                m_bFull = true;
        }
        return RESULT_SUCCESS;
    }
    // Ends one value, the writer flushed: kept whole, or, from the first that
    // does not fit on, left out and counted.
    void EndValue(Writer& writer)
    {
        writer.Flush();
        if (m_bFull) {
            m_nUsed = m_nKept;
            ++m_nLeftOut;
        }
        m_nKept = m_nUsed;
    }
    // The text, with the mark that says how many values it leaves out.
    const char* Text(Writer& writer)
    {
        writer.Flush();
        m_acText[m_nUsed] = '\0';
        if (m_nLeftOut == 0)
            return m_acText;
        m_bMarking = true;
        writer.Text(EVENT_CUT_START).Unsigned(m_nLeftOut).Text(EVENT_CUT_VALUES_END).Flush();
        m_acText[m_nUsed] = '\0';
        return m_acText;
    }

private:
    char m_acText[nBytes + EVENT_CUT_ROOM];
    std::size_t m_nUsed = 0;
    std::size_t m_nKept = 0;
    uint32_t m_nLeftOut = 0;
    bool m_bFull = false;
    bool m_bMarking = false;  // the mark has the room kept for it
};

#endif
