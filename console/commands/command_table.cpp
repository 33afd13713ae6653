#include "console/command_line/exit_codes.h"
#include "console/commands/commands.h"
#include "console/commands/vtnetctl.h"
#include "console/forms/value_forms.h"
#include "params/parameter_table.h"

namespace {

constexpr CommandSpec COMMANDS[] = {
    {"list", OPTION_COMPUTER | OPTION_JSON, "[--computer NAME] [--json]",
     "every adapter from 1 to 9 with its five values, and the adapter \"Bind\" names",
     RunListCommand},
    {"show", OPTION_ADAPTER | OPTION_COMPUTER | OPTION_JSON, "[-N] [--computer NAME] [--json]",
     "one adapter's five values: effective, as stored, accepted and default", RunShowCommand},
    {"set", OPTION_ADAPTER | OPTION_ASSIGNMENTS | OPTION_WHAT_IF | OPTION_COMPUTER | OPTION_JSON | OPTION_WAIT,
     "[-N] NAME=VALUE... [--what-if] [--computer NAME] [--json] [--wait SECONDS]",
     "checks the whole set, then writes the values that differ, all or nothing", RunSetCommand},
    {"reset", OPTION_ADAPTER | OPTION_NAMES | OPTION_WHAT_IF | OPTION_COMPUTER | OPTION_JSON | OPTION_WAIT,
     "[-N] [NAME...] [--what-if] [--wait SECONDS] [--computer NAME] [--json]",
     "a set of the named values, or of all five, to their defaults", RunSetCommand},
    {"check", OPTION_FILE_OR_ASSIGNMENTS, "NAME=VALUE... | FILE",
     "puts the values, or each adapter's of FILE, with defaults for the rest, through the checks; no registry",
     RunCheckCommand},
    {"export", OPTION_ADAPTER | OPTION_COMPUTER | OPTION_AS | OPTION_OUT,
     "[-N] [--computer NAME] [--as M] [--out FILE]",
     "writes a .reg file of the five values, as a save stores them, to standard output or FILE",
     RunExportCommand},
    {"capture", OPTION_ADAPTERS | OPTION_COMPUTER | OPTION_OUT, "[-N...] [--computer NAME] [--out FILE]",
     "writes the desired-state file of the adapters as they are, to standard output or FILE",
     RunCaptureCommand},
    {"test", OPTION_FILE | OPTION_COMPUTER | OPTION_JSON, "FILE [--computer NAME] [--json]",
     "whether the adapters hold what FILE describes (exit 7: they differ); writes nothing",
     RunTestCommand},
    {"apply", OPTION_FILE | OPTION_WHAT_IF | OPTION_COMPUTER | OPTION_JSON | OPTION_WAIT,
     "FILE [--what-if] [--computer NAME] [--json] [--wait SECONDS]",
     "checks every adapter's set in FILE, then writes what differs, all or nothing", RunApplyCommand},
    {"dsc", OPTION_OPERATION | OPTION_WHAT_IF | OPTION_LIST, "get | test | set [--what-if] | export [--list]",
     "the DSC v3 resources Vantrel.VTR41NET/Adapter and, with --list, AdapterList: one instance as JSON on "
     "standard input",
     RunDscCommand},
};
constexpr std::size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

struct OptionHelp {
    unsigned option;
    const char* pszForm;
    const char* pszText;
};

constexpr OptionHelp OPTION_HELP[] = {
    {OPTION_ADAPTER, "-N",
     "the adapter by its character (-2 is VTR41NET2); without it, the adapter \"Bind\" names. "
     "No other adapter is ever tried."},
    {OPTION_COMPUTER, "--computer NAME",
     "that computer's registry, through its Remote Registry service; also \\\\NAME. /computer NAME"},
    {OPTION_JSON, "--json", "one JSON document on standard output. /json"},
    {OPTION_WHAT_IF, "--what-if", "everything but the writes: shows what would change. --whatif, /whatif"},
    {OPTION_AS, "--as M", "the file names adapter M's key instead. /as M"},
    {OPTION_WAIT, "--wait SECONDS",
     "how long to wait while another run changes this computer's adapters (default "
     VTNETCTL_NUMBER_TEXT(VTNETCTL_DEFAULT_WAIT) ", at most " VTNETCTL_NUMBER_TEXT(VTNETCTL_MAX_WAIT)
     "); then nothing is written. /wait SECONDS"},
    {OPTION_OUT, "--out FILE", "writes FILE itself, whole or not at all, instead of standard output, "
                               "so that no shell re-encodes it; an earlier file is replaced. /out FILE"},
    {OPTION_ADAPTERS, "-N...", "the adapters 1 to 9 by their characters (-1 -2); without any, every "
                               "adapter from 1 to 9 whose key is there."},
    {OPTION_OPERATION, "OPERATION", "as the resource's manifest, vtnetctl.dsc.resource.json, runs it: the "
                                    "instance in, JSON Lines out, DSC's JSON lines on standard error."},
    {OPTION_LIST, "--list", "the resource of every adapter, vtnetctl.adapter-list.dsc.resource.json: the "
                            "instance is a desired-state file's document. /list"},
    {OPTION_FILE, "FILE", "the desired state: JSON, {\"adapters\": [{\"adapter\": \"1\", \"MTUSize\": 9000, ...}]}; "
                          "adapter \"*\" is every adapter there is, its values filling in what an adapter's own "
                          "entry leaves out; a value left out of both keeps its value (check: takes its default); "
                          "- reads standard input."},
};

// Columns of the help: what is explained starts at one column throughout.
constexpr std::size_t COLUMN_USAGE = 17;
constexpr std::size_t COLUMN_SUMMARY = 10;
constexpr std::size_t COLUMN_EXPLAINED = 19;

struct ExitCodeHelp {
    int nCode;
    const char* pszText;
};

constexpr ExitCodeHelp EXIT_CODE_HELP[] = {
    {EXIT_OK, "success, including \"nothing to change\""},
    {EXIT_OTHER_FAILURE, "any other failure"},
    {EXIT_USAGE, "the command line is wrong"},
    {EXIT_CHECK_FAILED, "a check fails, or an unreadable value is not named; nothing was written"},
    {EXIT_NOT_READABLE, "the computer, a key or a value could not be reached, opened or read"},
    {EXIT_WRITE_RESTORED, "a write failed; every value it or an earlier write changed was put back"},
    {EXIT_WRITE_LEFT, "a write failed and so did putting a value back; each is named"},
    {EXIT_DIFFERS, "test: the adapters differ from FILE (an error keeps its own code)"},
    {EXIT_CHANGE_IN_PROGRESS, "another change was in progress for all of --wait; nothing was written"},
    {EXIT_INTERRUPTED, "interrupted (Ctrl-C) before the first write; nothing was written"},
};

void WriteUsageLine(Writer& out, const CommandSpec& command)
{
    out.Text("  vtnetctl ").Text(command.pszName).Column(COLUMN_USAGE).Paragraph(command.pszArguments);
}

void WriteOptionHelp(Writer& out, const OptionHelp& help)
{
    out.Text("  ").Text(help.pszForm).Column(COLUMN_EXPLAINED).Paragraph(help.pszText);
}

void WriteValuesHelp(Writer& out)
{
    const IpParameterSet defaults = DefaultParameterSet();
    out.Line().Text("Values (names in any case; numbers in decimal, or 0x and hexadecimal):").Line();
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        out.Text("  ").Text(ParameterValueName(i)).Column(COLUMN_EXPLAINED);
        WriteAcceptedText(out, i);
        out.Text("; default ");
        WriteValueText(out, defaults, i);
        out.Line();
    }
}

void WriteExitCodesHelp(Writer& out)
{
    out.Line().Text("Exit codes:").Line();
    for (const ExitCodeHelp& help : EXIT_CODE_HELP)
        out.Text("  ").Unsigned(static_cast<uint32_t>(help.nCode)).Column(5).Text(help.pszText).Line();
}

void WriteToolHelp(Writer& out)
{
    out.Paragraph("vtnetctl: reads and writes the IP parameters of the VTR41NET driver's adapters, "
                  "with the checks of the " VTNETCFG_PRODUCT_NAME_TEXT ". Changes need an elevated "
                  "prompt (Run as administrator); reading does not.");
    out.Line();
    out.Text("Usage:").Line();
    for (const CommandSpec& command : COMMANDS)
        WriteUsageLine(out, command);
    out.Text("  vtnetctl --help | -h | -? | /?    vtnetctl COMMAND --help").Line();
    out.Text("  vtnetctl ").Text(HELP_COMMAND).Text(" [COMMAND]").Line();
    out.Text("  vtnetctl --version").Line();
    out.Line().Text("Commands:").Line();
    for (const CommandSpec& command : COMMANDS)
        out.Text("  ").Text(command.pszName).Column(COLUMN_SUMMARY).Paragraph(command.pszSummary);
    out.Text("  ").Text(HELP_COMMAND).Column(COLUMN_SUMMARY)
        .Paragraph("this help; with a COMMAND, that command's, as COMMAND --help");
    out.Line().Text("Options:").Line();
    for (const OptionHelp& help : OPTION_HELP)
        WriteOptionHelp(out, help);
    WriteValuesHelp(out);
    WriteExitCodesHelp(out);
}

void WriteCommandHelp(Writer& out, const CommandSpec& command)
{
    out.Text("Usage:").Line();
    WriteUsageLine(out, command);
    out.Line().Paragraph(command.pszSummary);
    bool bAnyOption = false;
    for (const OptionHelp& help : OPTION_HELP) {
        if ((command.options & help.option) == 0)
            continue;
        if (!bAnyOption)
            out.Line().Text("Options:").Line();
        bAnyOption = true;
        WriteOptionHelp(out, help);
    }
    if ((command.options & (OPTION_ASSIGNMENTS | OPTION_NAMES)) != 0)
        WriteValuesHelp(out);
    WriteExitCodesHelp(out);
}

int WriteVersion(CommandSession& session)
{
    uint32_t alVersion[3];
    if (!session.platform.ReadVersion(alVersion)) {
        session.Error().Text("the program holds no version resource").Line();
        return EXIT_OTHER_FAILURE;
    }
    session.out.Text("vtnetctl ").Unsigned(alVersion[0]).Char('.').Unsigned(alVersion[1]).Char('.');
    session.out.Unsigned(alVersion[2]).Line();
    return EXIT_OK;
}

// The output is all written before the exit code is settled: a file cut
// short by a full disk is a failure, whatever the command.
int FinishOutput(CommandSession& session, int nExit)
{
    session.out.Flush();
    const uint32_t lFailure = session.out.Failure();
    if (lFailure == RESULT_SUCCESS)
        return nExit;
    session.Error().Text("cannot write the output");
    session.EndWithCode(lFailure);
    return EXIT_OTHER_FAILURE;
}

}  // namespace

int RunVtnetctl(const Arguments& args, ConsolePlatform& platform)
{
    CommandSession session(platform);
    CommandLine line;
    if (!ParseCommandLine(args, COMMANDS, COMMAND_COUNT, &line, session.err, platform))
        return EXIT_USAGE;
    if (line.bVersion)
        return FinishOutput(session, WriteVersion(session));
    if (line.bHelp) {
        if (line.pCommand != nullptr)
            WriteCommandHelp(session.out, *line.pCommand);
        else
            WriteToolHelp(session.out);
        return FinishOutput(session, EXIT_OK);
    }
    // Text on a console fits its width; redirected, each line stays whole
    // for the programs that read it, and a document (--json, a file that
    // --out could take, DSC's lines) is written as it is anywhere.
    const bool bDocument = line.bJson || (line.pCommand->options & (OPTION_OUT | OPTION_OPERATION)) != 0;
    session.out.WrapLines(!bDocument && platform.OutputIsConsole(OutputStream::Out));
    const bool bChanges = (line.pCommand->options & OPTION_WAIT) != 0 && !line.bWhatIf;
    return FinishOutput(session, bChanges ? RunHoldingChangeLock(session, line, line.pCommand->pfnRun)
                                          : line.pCommand->pfnRun(line, session));
}
