#include "console/reports/write_report.h"

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"
#include "console/reports/write_record.h"

namespace {

// What the read after putting a value back showed, after what the put-back was answered.
const char* ReadBackText(bool bChanged, uint32_t lRestoreCode, uint32_t lReadCode)
{
    if (!bChanged)
        return ", but it reads back as it was, so it is put back";
    if (lReadCode == RESULT_KEY_DELETED)
        return ", and its key has been deleted since, so it is not as it was";
    if (lReadCode != RESULT_SUCCESS)
        return ", and reading it back failed, so it may be left changed";
    return lRestoreCode != RESULT_SUCCESS ? ", so it is left changed"
                                          : ", but it does not read back as it was, so it is left changed";
}

// Reports value i of the adapter if putting it back failed or left it
// changed, with the code of the put-back, or else of the read after it.
void ReportPutBack(CommandSession& session, const WrittenAdapter& adapter, std::size_t i, bool bNameKey)
{
    const ApplyOutcome& outcome = *adapter.pOutcome;
    const uint32_t lRestoreCode = outcome.alRestoreCode[i];
    const uint32_t lReadCode = outcome.alReadCode[i];
    if (!outcome.abChanged[i] && lRestoreCode == RESULT_SUCCESS)
        return;
    session.Error().Text("putting back ").Text(ParameterValueName(i));
    if (bNameKey)
        WriteKeyName(session.err.Text(" under "), adapter.pszPath);
    session.err.Text(lRestoreCode != RESULT_SUCCESS ? " failed" : " was answered as done");
    session.err.Text(ReadBackText(outcome.abChanged[i], lRestoreCode, lReadCode));
    const uint32_t lCode = lRestoreCode != RESULT_SUCCESS ? lRestoreCode : lReadCode;
    if (lCode != RESULT_SUCCESS)
        session.EndWithCode(lCode);
    else
        session.err.Line();
}

// The failed write and what it left, as EndWrites says; returns its exit code.
int ReportFailedWrites(CommandSession& session, const WrittenAdapter* pAdapters, std::size_t nAdapters,
                       std::size_t nFailed)
{
    const WrittenAdapter& failed = pAdapters[nFailed];
    const ApplyOutcome& failure = *failed.pOutcome;
    session.Error().Text("writing ").Text(ParameterValueName(failure.nFailedValue)).Text(" under ");
    WriteKeyName(session.err, failed.pszPath);
    session.err.Text(" failed");
    session.EndWithCode(failure.lWriteCode);

    bool bAnyLeft = false;
    bool bAnyRestored = false;
    for (std::size_t n = 0; n <= nFailed; ++n) {
        const WrittenAdapter& adapter = pAdapters[n];
        const std::size_t nWritten = n == nFailed ? failure.nFailedValue + 1 : PARAMETER_COUNT;
        for (std::size_t i = 0; i < nWritten; ++i) {
            if (!adapter.pPlan->abWrite[i])
                continue;
            ReportPutBack(session, adapter, i, nAdapters > 1);
            const bool bFailedValue = n == nFailed && i == failure.nFailedValue;
            bAnyLeft = bAnyLeft || adapter.pOutcome->abChanged[i];
            bAnyRestored = bAnyRestored || (!adapter.pOutcome->abChanged[i] && !bFailedValue);
        }
    }
    if (bAnyLeft)
        return EXIT_WRITE_LEFT;
    if (failure.bFailedValueChanged)
        session.Error().Text(ParameterValueName(failure.nFailedValue))
            .Text(" did not read back as it was after the failed write, so it was put back as it was too")
            .Line();
    if (!bAnyRestored)
        session.Error().Text("nothing had been written before it");
    else if (nAdapters > 1)
        session.Error().Text("every value written before it, on every adapter, was put back as it was");
    else
        session.Error().Text("every value written before it was put back as it was");
    session.err.Line();
    return EXIT_WRITE_RESTORED;
}

}  // namespace

int EndWrites(CommandSession& session, const CommandLine& line, const WrittenAdapter* pAdapters,
              std::size_t nAdapters, std::size_t nFailed)
{
    RecordWrites(session, line, pAdapters, nAdapters, nFailed);
    return nFailed == nAdapters ? EXIT_OK : ReportFailedWrites(session, pAdapters, nAdapters, nFailed);
}
