#ifndef VTNETCFG_BENCH_BENCH_RECORD_H
#define VTNETCFG_BENCH_BENCH_RECORD_H

#include <windows.h>

#include "bench/bench_values.h"
#include "record/event_record.h"

// The record the floors make as vtnetctl and the dialog must make theirs:
// the product's source opened once for the run and let go at its end, and
// each event reported with the tool's ID and level, the user's SID and the
// six inserts in the tool's words. The computer and the command line are
// the floor's own, as the tool's are its own. The floor built without the
// record (BENCH_FLOOR_RECORDS 0) makes none of it, to show what it costs.
class FloorRecord {
public:
    FloorRecord();
    FloorRecord(const FloorRecord&) = delete;
    FloorRecord& operator=(const FloorRecord&) = delete;
    ~FloorRecord();

    void Report(uint32_t lEventId, LPCWSTR pwszKey, LPCWSTR pwszValues, LPCWSTR pwszCommand, LPCWSTR pwszOutcome);

private:
    HANDLE m_hSource = nullptr;
    union {
        TOKEN_USER user;
        BYTE abRoom[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } m_token = {};
    PSID m_pSid = nullptr;
    wchar_t m_awchComputer[COMPUTER_NAME_SIZE] = L"";
};

// An insert's text, made the simplest way: formatted from the values the
// floor writes, as constant as the tool's texts allow.
using InsertText = wchar_t[EVENT_INSERT_SIZE];

// "HKLM\SYSTEM\CurrentControlSet\Services\VTR41NETn\Parameters".
void KeyText(char cAdapter, InsertText& awchText);
// The dialog's values as it writes them: "MTUSize: 1500; ...".
void WrittenText(const BenchValues& values, InsertText& awchText);
// The outcome of the event before the writes, five values for each adapter:
// "45 values to write on 9 adapters; the outcome follows in the next event".
void PlannedOutcomeText(unsigned nAdapters, InsertText& awchText);

// A console floor's writes, recorded as vtnetctl records a run that changes
// all five values of each adapter from OTHER_VALUES to BENCH_VALUES under
// pwszCommand: the event of what it is about to write, the work on each
// adapter of OnEachAdapter's, then one event for each. Returns the first
// failure, or ERROR_SUCCESS.
LONG RecordedWrites(int argc, wchar_t** argv, LPCWSTR pwszCommand, LONG (*pWork)(char cAdapter));

#endif
