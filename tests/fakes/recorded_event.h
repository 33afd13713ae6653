#ifndef VTNETCFG_TESTS_FAKES_RECORDED_EVENT_H
#define VTNETCFG_TESTS_FAKES_RECORDED_EVENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "record/event_record.h"

// An event as a fake platform keeps it: its ID and its inserts, a null one
// (this computer) as "".
struct RecordedEvent {
    uint32_t lEventId;
    std::vector<std::string> inserts;

    explicit RecordedEvent(const EventRecord& record) : lEventId(record.lEventId)
    {
        for (const char* pszInsert : record.apszInserts)
            inserts.emplace_back(pszInsert != nullptr ? pszInsert : "");
    }
};

#endif
