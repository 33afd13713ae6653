// check and export: a set put through the checks, then shown or written out.
#include "console/command_line/exit_codes.h"
#include "console/commands/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/commands/desired_requests.h"
#include "console/commands/document_output.h"
#include "console/forms/reg_file.h"
#include "console/forms/value_forms.h"
#include "console/reports/check_report.h"
#include "desired/desired_set.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"
#include "registry/driver_registry.h"

namespace {

// " MTUSize=9000, ..." and the line's end.
void WriteSetValues(Writer& out, const IpParameterSet& set)
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        out.Text(i == 0 ? " " : ", ").Text(ParameterValueName(i)).Char('=');
        WriteValueText(out, set, i);
    }
    out.Line();
}

// Each entry of the file as apply merges it, "*" filling in what an
// adapter's own entry leaves out, and the defaults the rest; "*" itself once,
// for the adapters no entry names. Every entry is judged.
int CheckFile(const CommandLine& line, CommandSession& session)
{
    DesiredRequests requests;
    const int nExit = requests.Load(session, line);
    if (nExit != EXIT_OK)
        return nExit;
    const DesiredFile& file = requests.File();
    bool bAllPass = true;
    for (std::size_t n = 0; n < file.nAdapters; ++n) {
        const char cAdapter = file.adapters[n].cAdapter;
        DesiredSet desired;
        BuildDesiredSet(requests.EntryRequest(n), &desired);
        if (!MayBeWritten(desired)) {
            ReportRefusedSet(session, line, {cAdapter, nullptr, nullptr, true}, desired, "");
            bAllPass = false;
            continue;
        }
        session.out.Text("Adapter ").Char(cAdapter);
        if (cAdapter == EVERY_ADAPTER)
            session.out.Text(file.nAdapters == 1 ? " (every adapter)" : " (every other adapter)");
        session.out.Text(": the values pass every check:");
        WriteSetValues(session.out, desired.set);
    }
    return bAllPass ? EXIT_OK : EXIT_CHECK_FAILED;
}

}  // namespace

int RunCheckCommand(const CommandLine& line, CommandSession& session)
{
    if (line.pszFile != nullptr)
        return CheckFile(line, session);
    DesiredSet desired;
    BuildDesiredSet(RequestFromCommandLine(line), &desired);
    if (!MayBeWritten(desired))
        return ReportRefusedSet(session, line, {'\0', nullptr, nullptr, false}, desired, "");
    session.out.Text("The values pass every check:");
    WriteSetValues(session.out, desired.set);
    return EXIT_OK;
}

namespace {

int WriteExport(const CommandLine& line, CommandSession& session, Writer& out)
{
    AdapterKey key;
    StoredParameters stored;
    const int nExit = QueryAdapterValues(session, line, &key, &stored);
    if (nExit != EXIT_OK)
        return nExit;
    DesiredSet effective;
    BuildDesiredSet(ValueRequest{}, stored, &effective);
    // The checks see what the dialog shows, a default for an unreadable
    // value included; the file gives such a value as held.
    effective.nUnreadable = PARAMETER_COUNT;
    if (effective.nFailedCheck != CHECKS_PASSED)
        return ReportRefusedSet(session, line, {key.cAdapter, key.acRegPath, &stored, false}, effective,
                                " Set valid values before exporting them.");
    const std::size_t nBeyond = FirstValueBeyondRegFile(stored);
    if (nBeyond != PARAMETER_COUNT)
        return ReportBeyondRegFile(session, line, {key.cAdapter, key.acRegPath, &stored, false}, nBeyond);
    if (!FitsRegFile(stored.effective)) {
        session.Error().Text("the node name holds a line break, which a registry file cannot carry").Line();
        return EXIT_OTHER_FAILURE;
    }
    // A name given as text, whose bytes a read gave without a conversion.
    const char* pchOdd = FirstByteOfNoCharacter(stored.effective.acAdapterNodeName, session.platform.Characters());
    if (HeldFormOf(stored, NODE_NAME_INDEX) == HeldForm::Exact && pchOdd != nullptr) {
        session.Error().Text("the node name holds the byte 0x").Hex(static_cast<unsigned char>(*pchOdd), 2,
                                                                      Writer::HexCase::Upper);
        session.err.Text(", which is no character of the ANSI code page (").Unsigned(session.platform.AnsiCodePage());
        session.err.Text("), and which a registry file cannot carry").Line();
        return EXIT_OTHER_FAILURE;
    }
    if (line.cExportAs != '\0')
        PutAdapterChar(key.acRegPath, line.cExportAs);
    WriteRegFile(out, key.acRegPath, stored, session.platform.Characters());
    return EXIT_OK;
}

}  // namespace

int RunExportCommand(const CommandLine& line, CommandSession& session)
{
    return RunDocumentCommand(line, session, WriteExport);
}
