#include "console/write_report.h"

#include "console/exit_codes.h"
#include "console/value_forms.h"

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
        const std::size_t nWritten = n == nFailed ? failure.nFailedValue : PARAMETER_COUNT;
        for (std::size_t i = 0; i < nWritten; ++i) {
            if (!adapter.pPlan->abWrite[i])
                continue;
            if (!adapter.pOutcome->abChanged[i]) {
                bAnyRestored = true;
                continue;
            }
            bAnyLeft = true;
            session.Error().Text("putting back ").Text(ParameterValueName(i));
            if (nAdapters > 1)
                WriteKeyName(session.err.Text(" under "), adapter.pszPath);
            session.err.Text(" failed, so it is left changed");
            session.EndWithCode(adapter.pOutcome->alRestoreCode[i]);
        }
    }
    if (bAnyLeft)
        return EXIT_WRITE_LEFT;
    if (!bAnyRestored)
        session.Error().Text("nothing had been written before it");
    else if (nAdapters > 1)
        session.Error().Text("every value written before it, on every adapter, was put back as it was");
    else
        session.Error().Text("every value written before it was put back as it was");
    session.err.Line();
    return EXIT_WRITE_RESTORED;
}
