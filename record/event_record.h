#ifndef VTNETCFG_RECORD_EVENT_RECORD_H
#define VTNETCFG_RECORD_EVENT_RECORD_H

#include <cstddef>
#include <cstdint>

// The event IDs, made by the build from event_messages.mc.
#include "event_messages.h"

// One entry of the Application event log, as vtnetctl and the dialog record
// a change: its ID, whose severity bits give its level, and its inserts, in
// the order every message of event_messages.mc takes them.
enum EventInsert : std::size_t {
    INSERT_COMPUTER,      // nullptr: the computer the event is recorded on
    INSERT_KEY,
    INSERT_VALUES,
    INSERT_COMMAND,
    INSERT_COMMAND_LINE,  // left to the platform: the process's own command line
    INSERT_OUTCOME,
    EVENT_INSERT_COUNT,
};

struct EventRecord {
    uint32_t lEventId;
    const char* apszInserts[EVENT_INSERT_COUNT];  // text in the ANSI code page
};

// The levels as the event log numbers them.
enum class EventLevel : uint16_t {
    Error = 1,
    Warning = 2,
    Information = 4,
};

// The level an event ID's severity bits give it.
constexpr EventLevel LevelOf(uint32_t lEventId)
{
    const uint32_t lSeverity = lEventId >> 30;
    return lSeverity == 3 ? EventLevel::Error : lSeverity == 2 ? EventLevel::Warning : EventLevel::Information;
}

// A failed write: a Warning when every value written before it was put back,
// an Error when any is left changed.
constexpr uint32_t FailedWriteEventId(bool bAnyLeftChanged)
{
    return bAnyLeftChanged ? EVENT_WRITE_LEFT_CHANGED : EVENT_WRITE_PUT_BACK;
}

// Room for each insert's text and its terminator; a longer one is cut short.
constexpr std::size_t EVENT_INSERT_SIZE = 4096;

#endif
