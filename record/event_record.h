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
    INSERT_COMPUTER,      // nullptr: this computer, by its DNS host name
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

// Room for each insert's text and its terminator: the most characters
// ReportEventW takes in one, 31,839. The inserts made here count bytes of
// the ANSI code page, never fewer than the characters they make.
constexpr std::size_t EVENT_INSERT_SIZE = 31839 + 1;

// How the outcome of the event a run records before its first write ends.
constexpr char EVENT_OUTCOME_FOLLOWS_TEXT[] = "; the outcome follows in the next event";

// Room for a computer's name and its terminator: the longest DNS name, 255.
constexpr std::size_t COMPUTER_NAME_SIZE = 256;

// Where an insert must be cut, it ends in this mark, which says how much it
// leaves out: " [cut: 3 more values left out]". The values are cut between
// two values, the command line between two characters.
constexpr char EVENT_CUT_START[] = " [cut: ";
constexpr char EVENT_CUT_VALUES_END[] = " more values left out]";
constexpr char EVENT_CUT_CHARACTERS_END[] = " more characters left out]";
// Room kept for the mark: its texts and the longest count.
constexpr std::size_t EVENT_CUT_ROOM = sizeof EVENT_CUT_START + sizeof EVENT_CUT_CHARACTERS_END + 10;

// The command line as its insert gives it, in UTF-16: whole when it fits,
// else cut between two characters and marked with how many it leaves out.
void FormCommandLineInsert(const char16_t* pwszLine, char16_t (&awchInsert)[EVENT_INSERT_SIZE]);

#endif
