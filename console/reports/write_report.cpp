#include "console/reports/write_report.h"

#include "console/command_line/exit_codes.h"
#include "console/forms/value_forms.h"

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
            const bool bFailedValue = n == nFailed && i == failure.nFailedValue;
            if (!adapter.pOutcome->abChanged[i]) {
                bAnyRestored = bAnyRestored || !bFailedValue;
                continue;
            }
            bAnyLeft = true;
            session.Error().Text("putting back ").Text(ParameterValueName(i));
            if (nAdapters > 1)
                WriteKeyName(session.err.Text(" under "), adapter.pszPath);
            // Whether the failed write itself was made cannot be known.
            session.err.Text(bFailedValue ? " failed, so it may be left changed" : " failed, so it is left changed");
            session.EndWithCode(adapter.pOutcome->alRestoreCode[i]);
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
