#ifndef VTNETCFG_TESTS_FAKES_RECORDING_DIALOG_H
#define VTNETCFG_TESTS_FAKES_RECORDING_DIALOG_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "controller/dialog_ops.h"
#include "tests/fakes/memory_registry.h"
#include "tests/fakes/recorded_event.h"

// A dialog that keeps its field texts and records every other request. Posted
// load requests are only counted: the harness delivers them one at a time.
class RecordingDialog final : public DialogOps {
public:
    struct Report {
        int nStringId;
        bool bFormatted;
        uint32_t lReturnCode;  // formatted reports only
        int nLine;             // formatted reports only
    };

    std::map<int, std::string> fields;    // every field starts empty
    std::vector<std::string> adapterTexts;  // each text the adapter field was given
    int nPendingLoads = 0;
    int nFocusOkCalls = 0;
    std::vector<Report> reports;
    bool bDestroyed = false;
    std::optional<int> endResult;
    int nFieldReads = 0;

    void SetFieldText(int nFieldId, const char* pszText) override;
    uint32_t GetFieldText(int nFieldId, TextBuffer& acBuffer) override;
    void PostLoadRequest() override { ++nPendingLoads; }
    void FocusOk() override { ++nFocusOkCalls; }
    void ReportFormatted(int nStringId, uint32_t lReturnCode, int nLine) override;
    void ReportPlain(int nStringId) override;
    std::vector<RecordedEvent> events;  // in the order recorded
    // The registry whose changes tried each event counts, when one is given.
    const MemoryRegistry* pRegistry = nullptr;
    void RecordEvent(const EventRecord& record) override
    {
        events.emplace_back(record, pRegistry != nullptr ? pRegistry->ChangesTried() : 0);
    }
    void Destroy() override { bDestroyed = true; }
    void End(int nResult) override { endResult = nResult; }

    std::string Field(int nFieldId) const;
};

#endif
