// check and export: a set put through the checks, then shown or written out.
#include "console/command_line/exit_codes.h"
#include "console/commands/adapter_reads.h"
#include "console/commands/commands.h"
#include "console/commands/document_output.h"
#include "console/forms/reg_file.h"
#include "console/forms/value_forms.h"
#include "console/reports/check_report.h"
#include "desired/desired_set.h"
#include "params/parameter_checks.h"
#include "params/parameter_table.h"
#include "registry/driver_registry.h"

int RunCheckCommand(const CommandLine& line, CommandSession& session)
{
    DesiredSet desired;
    BuildDesiredSet(RequestFromCommandLine(line), &desired);
    if (!MayBeWritten(desired))
        return ReportRefusedSet(session, line, {'\0', nullptr, nullptr, false}, desired, "");
    Writer& out = session.out;
    out.Text("The values pass every check:");
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        out.Text(i == 0 ? " " : ", ").Text(ParameterValueName(i)).Char('=');
        WriteValueText(out, desired.set, i);
    }
    out.Line();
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
    if (line.cExportAs != '\0')
        PutAdapterChar(key.acRegPath, line.cExportAs);
    WriteRegFile(out, key.acRegPath, stored, session.platform.LeadBytes());
    return EXIT_OK;
}

}  // namespace

int RunExportCommand(const CommandLine& line, CommandSession& session)
{
    return RunDocumentCommand(line, session, WriteExport);
}
