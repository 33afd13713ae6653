// The record a writing run leaves in the event log, judged against what it
// did to the registry. The values the run tried to write (its writes, not
// the put-backs of a restore) are the ones it changed, put back or left
// changed. With none tried, no event. Otherwise first the start event,
// recorded before the first change of the registry, naming each value tried
// (and perhaps more: those planned after a failed write) under its key; then
// either one Information event for each adapter written, or one failure
// event for the run, which between them name each value tried exactly once,
// under its key, and nothing else; the failure event says a value is left
// changed exactly when the registry holds it otherwise than before the run,
// and is the Error exactly when the run exits 6.
#ifndef VTNETCFG_FUZZ_FUZZ_RECORD_H
#define VTNETCFG_FUZZ_FUZZ_RECORD_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/command_line/exit_codes.h"
#include "fuzz/fuzz_support.h"
#include "tests/fakes/memory_registry.h"
#include "tests/fakes/recorded_event.h"

// A value under a key: the key's path as the tool opened it, the value's name.
using KeyValue = std::pair<std::string, std::string>;

// The values tried, as a checking registry sees the writes go by.
class TriedWrites {
public:
    void Add(const std::string& strPath, const std::string& strName) { m_tried.insert({strPath, strName}); }
    const std::set<KeyValue>& Tried() const { return m_tried; }

private:
    std::set<KeyValue> m_tried;
};

// One value an event names: under which key, and the text after its name.
struct NamedInEvent {
    KeyValue value;
    std::string strRest;
};

// The values of an event's values insert. Values are separated by "; ",
// adapters' lines by CR LF, each line then starting with its key and ": "
// when the event covers several; quotes hold node names, in which a
// backslash takes the next character along and a lead byte its trail byte.
inline std::vector<NamedInEvent> EventValues(const RecordedEvent& event, LeadByteTest isLeadByte)
{
    static const std::string ROOT = "HKLM\\";
    static const std::string KEY_END = "\\Parameters: ";
    const std::string& strText = event.inserts[INSERT_VALUES];
    const std::string& strKey = event.inserts[INSERT_KEY];
    FUZZ_REQUIRE(strKey.compare(0, ROOT.size(), ROOT) == 0);
    std::string strPath = strKey.substr(ROOT.size());
    std::vector<NamedInEvent> values;
    std::size_t nStart = 0;
    bool bLineStart = true;
    while (nStart < strText.size()) {
        if (bLineStart && strText.compare(nStart, ROOT.size(), ROOT) == 0) {
            const std::size_t nKeyEnd = strText.find(KEY_END, nStart);
            FUZZ_REQUIRE(nKeyEnd != std::string::npos);
            strPath = strText.substr(nStart + ROOT.size(), nKeyEnd + KEY_END.size() - 2 - nStart - ROOT.size());
            nStart = nKeyEnd + KEY_END.size();
        }
        std::size_t n = nStart;
        bool bQuoted = false;
        for (; n < strText.size(); ++n) {
            const auto b = static_cast<unsigned char>(strText[n]);
            if (bQuoted && isLeadByte(b) && n + 1 < strText.size())
                ++n;
            else if (bQuoted && b == '\\')
                ++n;
            else if (b == '"')
                bQuoted = !bQuoted;
            else if (!bQuoted && (strText.compare(n, 2, "; ") == 0 || strText.compare(n, 2, "\r\n") == 0))
                break;
        }
        const std::string strEntry = strText.substr(nStart, n - nStart);
        const std::size_t nColon = strEntry.find(": ");
        FUZZ_REQUIRE(nColon != std::string::npos);
        values.push_back({{strPath, strEntry.substr(0, nColon)}, strEntry.substr(nColon + 2)});
        bLineStart = n < strText.size() && strText[n] == '\r';
        nStart = n + 2;
    }
    return values;
}

inline bool EndsWith(const std::string& str, const std::string& strEnd)
{
    return str.size() >= strEnd.size() && str.compare(str.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// Whether the registry holds the value otherwise than before the run.
inline bool HeldOtherwise(const MemoryRegistry& memory, const MemoryRegistry::Keys& before, const KeyValue& value)
{
    const MemoryRegistry::Value* pNow = memory.Find(value.first, value.second);
    const auto key = before.find(value.first);
    const MemoryRegistry::Value* pBefore = nullptr;
    if (key != before.end()) {
        const auto held = key->second.find(value.second);
        pBefore = held != key->second.end() ? &held->second : nullptr;
    }
    return pNow == nullptr || pBefore == nullptr ? pNow != pBefore : !(*pNow == *pBefore);
}

inline void RequireRecordOfWrites(const std::vector<RecordedEvent>& events, const TriedWrites& writes,
                                  const MemoryRegistry& memory, const MemoryRegistry::Keys& before, int nExit)
{
    const std::set<KeyValue>& tried = writes.Tried();
    if (tried.empty()) {
        FUZZ_REQUIRE(events.empty());
        return;
    }
    FUZZ_REQUIRE(events.size() >= 2);
    const RecordedEvent& start = events[0];
    FUZZ_REQUIRE(start.lEventId == EVENT_VALUES_BEING_CHANGED && start.nChangesBefore == 0);
    std::set<KeyValue> planned;
    for (const NamedInEvent& named : EventValues(start, memory.LeadBytes()))
        FUZZ_REQUIRE(planned.insert(named.value).second);
    for (const KeyValue& value : tried)
        FUZZ_REQUIRE(planned.count(value) != 0);

    const bool bFailed = nExit == EXIT_WRITE_RESTORED || nExit == EXIT_WRITE_LEFT;
    std::set<KeyValue> recorded;
    for (std::size_t n = 1; n < events.size(); ++n) {
        const RecordedEvent& event = events[n];
        FUZZ_REQUIRE(event.lEventId == (!bFailed                  ? EVENT_VALUES_CHANGED
                                        : nExit == EXIT_WRITE_LEFT ? EVENT_WRITE_LEFT_CHANGED
                                                                   : EVENT_WRITE_PUT_BACK));
        for (const NamedInEvent& named : EventValues(event, memory.LeadBytes())) {
            FUZZ_REQUIRE(recorded.insert(named.value).second);
            if (!bFailed)
                continue;
            const bool bLeft = EndsWith(named.strRest, ", left changed");
            FUZZ_REQUIRE(bLeft || EndsWith(named.strRest, ", put back"));
            FUZZ_REQUIRE(bLeft == HeldOtherwise(memory, before, named.value));
        }
    }
    FUZZ_REQUIRE(!bFailed || events.size() == 2);
    FUZZ_REQUIRE(recorded == tried);
}

#endif
