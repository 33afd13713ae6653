#ifndef VTNETCFG_TESTS_FAKES_RECORDED_EVENT_H
#define VTNETCFG_TESTS_FAKES_RECORDED_EVENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "record/event_record.h"

// An event as a fake platform keeps it: its ID and its inserts, a null one
// (this computer) as "", and how many changes of the registry were tried
// before it was recorded.
struct RecordedEvent {
    uint32_t lEventId;
    std::vector<std::string> inserts;
    int nChangesBefore;

    explicit RecordedEvent(const EventRecord& record, int nChanges = 0)
        : lEventId(record.lEventId), nChangesBefore(nChanges)
    {
        for (const char* pszInsert : record.apszInserts)
            inserts.emplace_back(pszInsert != nullptr ? pszInsert : "");
    }
};

#endif
