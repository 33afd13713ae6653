#include "console/command_line/command_line.h"

#include <cstring>

#include "console/platform/ansi_text.h"
#include "params/parameter_table.h"
#include "params/text_match.h"
#include "registry/driver_layout.h"

namespace {


bool Is(const char* pszKnown, const char* pszArg)
{
    return EqualNoCase(pszKnown, pszArg, std::strlen(pszArg));
}

constexpr char HELP_FORMS[][sizeof "--help"] = {"--help", "-h", "-?", "/?", "/help"};

bool IsHelp(const char* pszArg)
{
    for (const char* pszForm : HELP_FORMS)
        if (Is(pszForm, pszArg))
            return true;
    return false;
}

bool IsVersion(const char* pszArg)
{
    return Is("--version", pszArg) || Is("/version", pszArg);
}

bool IsComputerPrefix(const char* pszArg)
{
    return pszArg[0] == '\\' && pszArg[1] == '\\';
}

// \\NAME alone names a computer; a backslash or a slash after the name makes
// a path of it (\\server\share\..., \\server/share/..., \\?\..., \\.\...), as
// the system takes either for a separator. Looked for in UTF-16, where no
// other character holds the backslash's unit, as the second byte of a
// two-byte character may in the ANSI code page.
bool IsComputerForm(const char16_t* pwszArg)
{
    if (pwszArg[0] != u'\\' || pwszArg[1] != u'\\')
        return false;
    for (pwszArg += 2; *pwszArg != u'\0'; ++pwszArg)
        if (*pwszArg == u'\\' || *pwszArg == u'/')
            return false;
    return true;
}

// NAME=VALUE: one of the five names before the first '='.
bool NamesValue(const char* pszArg)
{
    const char* pszEquals = std::strchr(pszArg, '=');
    return pszEquals != nullptr &&
           FindParameter(pszArg, static_cast<std::size_t>(pszEquals - pszArg)) != PARAMETER_COUNT;
}

// Names the first character of the argument that the code page cannot hold.
Writer& WriteUnheldArgument(Writer& err, ConsolePlatform& platform, const Arguments& args, int i)
{
    err.Text(ERROR_LINE_START).Text("argument ").Unsigned(static_cast<uint32_t>(i + 1)).Char(' ');
    const char16_t* pwszArg = args.ppwszArgs[i];
    WriteUnheldCharacter(err, platform, FirstUnheldCharacter(platform, pwszArg, Utf16Length(pwszArg)));
    return err.Text("; nothing was written");
}

struct OptionSpec;

// Parses the arguments of one command. Every failure writes one line that
// starts with the program's name and ends by pointing to the command's help.
class Parser {
public:
    Parser(const CommandSpec& command, const Arguments& args, CommandLine& line, Writer& err,
           ConsolePlatform& platform)
        : m_command(command), m_args(args), m_line(line), m_err(err), m_platform(platform),
          m_isLeadByte(platform.LeadBytes())
    {
    }

    bool Argument(int& i);

    bool Help(const char*, const char*)
    {
        m_line.bHelp = true;
        return true;
    }

    bool Json(const char*, const char*)
    {
        m_line.bJson = true;
        return true;
    }

    bool WhatIf(const char*, const char*)
    {
        m_line.bWhatIf = true;
        return true;
    }

    bool List(const char*, const char*)
    {
        m_line.bDscList = true;
        return true;
    }

    bool ComputerOption(const char* pszArg, const char* pszValue)
    {
        return Computer(pszArg, IsComputerPrefix(pszValue) ? pszValue + 2 : pszValue);
    }

    bool Wait(const char* pszArg, const char* pszValue)
    {
        if (!ParseStrictNumber(pszValue, &m_line.lWaitSeconds) || m_line.lWaitSeconds > MAX_WAIT_SECONDS)
            return Fail("'").Text(pszArg).Text("' needs a number of seconds from 0 to ").Unsigned(MAX_WAIT_SECONDS)
                       .Text("; given '").Text(pszValue).Text("'"),
                   End();
        return true;
    }

    bool ExportAs(const char*, const char* pszValue)
    {
        return AdapterChar(pszValue, pszValue, &m_line.cExportAs);
    }

    // The value of --out, the argument after it.
    bool Out(const char* pszArg, const char* pszValue)
    {
        if (pszValue[0] == '\0')
            return Fail("'").Text(pszArg).Text("' needs a file name"), End();
        m_line.pszOut = pszValue;
        m_line.pwszOut = m_args.ppwszArgs[m_nValue];
        return true;
    }

    bool Finish()
    {
        if ((m_command.options & OPTION_OPERATION) != 0 && m_line.pDscOperation == nullptr)
            return Fail("'").Text(m_command.pszName).Text("' needs an OPERATION"), End();
        if (TakesFileOrAssignments() && m_line.pszFile == nullptr && !AnyNamed())
            return Fail("'").Text(m_command.pszName)
                       .Text("' needs at least one NAME=VALUE, or a FILE, or - for standard input"),
                   End();
        if (TakesFileOrAssignments())
            return true;
        if ((m_command.options & OPTION_FILE) != 0 && m_line.pszFile == nullptr)
            return Fail("'").Text(m_command.pszName).Text("' needs a FILE, or - for standard input"), End();
        if ((m_command.options & OPTION_ASSIGNMENTS) != 0 && !AnyNamed())
            return Fail("'").Text(m_command.pszName).Text("' needs at least one NAME=VALUE"), End();
        return true;
    }

private:
    Writer& Fail(const char* pszText)
    {
        return m_err.Text(ERROR_LINE_START).Text(pszText);
    }

    bool End()
    {
        m_err.Text(" (see 'vtnetctl ").Text(m_command.pszName).Text(" --help')").Line();
        return false;
    }

    bool Allowed(unsigned option, const char* pszArg)
    {
        if ((m_command.options & option) != 0)
            return true;
        Fail("'").Text(pszArg).Text("' does not apply to '").Text(m_command.pszName).Text("'");
        return End();
    }

    bool Option(const OptionSpec& option, const char* pszArg, int nValue);

    bool Unheld(int i) const { return m_args.pbUnheld[i]; }

    bool RefuseUnheld(int i)
    {
        WriteUnheldArgument(m_err, m_platform, m_args, i);
        return End();
    }

    bool Computer(const char* pszArg, const char* pszName)
    {
        if (!Allowed(OPTION_COMPUTER, pszArg))
            return false;
        if (m_line.pszComputer != nullptr)
            return Fail("the computer is given twice"), End();
        if (pszName[0] == '\0')
            return Fail("'").Text(pszArg).Text("' needs a computer name"), End();
        if (std::strlen(pszName) >= COMPUTER_NAME_SIZE)
            return Fail("a computer name has at most ").Unsigned(COMPUTER_NAME_SIZE - 1).Text(" characters"), End();
        m_line.pszComputer = pszName;
        return true;
    }

    // pszText is the adapter's part of the argument pszArg.
    bool AdapterChar(const char* pszArg, const char* pszText, char* pcAdapter)
    {
        if (pszText[0] == '\0' || pszText[1] != '\0')
            return Fail("an adapter is named by one character, as in -2: '").Text(pszArg).Text("'"),
                   End();
        if (pszText[0] == '\\')
            return Fail("a backslash cannot name an adapter: it cannot be part of a key name"), End();
        if (!IsPathSafeAdapterChar(pszText[0], m_isLeadByte))
            return Fail("byte 0x").Hex(static_cast<unsigned char>(pszText[0]), 2)
                       .Text(" cannot name an adapter: in this computer's ANSI code page it starts a two-byte "
                             "character, which would take in the key name's next backslash"),
                   End();
        if (*pcAdapter != '\0')
            return Fail("the adapter is given twice"), End();
        *pcAdapter = pszText[0];
        return true;
    }

    bool Adapter(const char* pszArg)
    {
        if ((m_command.options & OPTION_ADAPTERS) == 0)
            return Allowed(OPTION_ADAPTER, pszArg) && AdapterChar(pszArg, pszArg + 1, &m_line.cAdapter);
        char cAdapter = '\0';
        if (!AdapterChar(pszArg, pszArg + 1, &cAdapter))
            return false;
        // The adapters a desired-state file can name, so that what is captured can be applied.
        if (!IsDesiredAdapter(cAdapter))
            return Fail("'").Text(m_command.pszName).Text("' names adapters 1 to 9, as a desired-state file does: '")
                       .Text(pszArg).Text("'"),
                   End();
        for (std::size_t n = 0; n < m_line.nAdapters; ++n)
            if (m_line.acAdapters[n] == cAdapter)
                return Fail("adapter ").Char(cAdapter).Text(" is given twice"), End();
        if (m_line.nAdapters == DESIRED_ADAPTER_MAX)
            return Fail("at most 9 adapters can be named"), End();
        m_line.acAdapters[m_line.nAdapters++] = cAdapter;
        return true;
    }

    // The value name of a NAME=VALUE or a NAME, marked as named.
    bool Named(const char* pszName, std::size_t nLength, std::size_t* pi)
    {
        *pi = FindParameter(pszName, nLength);
        if (*pi == PARAMETER_COUNT) {
            Fail("unknown value name '").Chars(pszName, nLength).Text("'; the names are ");
            for (std::size_t i = 0; i < PARAMETER_COUNT; ++i)
                m_err.Text(i == 0 ? "" : ", ").Text(ParameterValueName(i));
            return End();
        }
        if (m_line.abNamed[*pi])
            return Fail("").Text(ParameterValueName(*pi)).Text(" is given twice"), End();
        m_line.abNamed[*pi] = true;
        return true;
    }

    bool Assignment(const char* pszArg)
    {
        if ((m_command.options & OPTION_ASSIGNMENTS) == 0)
            return Fail("'").Text(m_command.pszName).Text("' takes no NAME=VALUE: '").Text(pszArg).Text("'"),
                   End();
        if (TakesFileOrAssignments() && m_line.pszFile != nullptr)
            return RefuseBoth(pszArg);
        const char* pszValue = std::strchr(pszArg, '=') + 1;
        std::size_t i = 0;
        if (!Named(pszArg, static_cast<std::size_t>(pszValue - 1 - pszArg), &i))
            return false;
        if (!IsNumber(i)) {
            m_line.pszNodeName = pszValue;
            return true;
        }
        if (!ParseStrictNumber(pszValue, &m_line.alNumbers[i]))
            return Fail("").Text(ParameterValueName(i))
                       .Text(" needs a number: decimal digits, or 0x and hexadecimal digits, at most "
                             "4294967295; given '")
                       .Text(pszValue)
                       .Text("'"),
                   End();
        return true;
    }

    bool TakesFile() const
    {
        return (m_command.options & OPTION_FILE) != 0;
    }

    bool TakesFileOrAssignments() const
    {
        return (m_command.options & OPTION_FILE_OR_ASSIGNMENTS) == OPTION_FILE_OR_ASSIGNMENTS;
    }

    bool RefuseBoth(const char* pszArg)
    {
        return Fail("'").Text(m_command.pszName).Text("' takes one FILE or NAME=VALUE..., not both: '").Text(pszArg)
                   .Text("'"),
               End();
    }

    bool File(int i)
    {
        const char* pszArg = m_args.ppszArgs[i];
        if (TakesFileOrAssignments() && AnyNamed())
            return RefuseBoth(pszArg);
        if (m_line.pszFile != nullptr)
            return Fail("'").Text(m_command.pszName).Text("' takes one FILE: '").Text(pszArg).Text("'"), End();
        m_line.pszFile = pszArg;
        m_line.pwszFile = m_args.ppwszArgs[i];
        return true;
    }

    bool Name(int i)
    {
        const char* pszArg = m_args.ppszArgs[i];
        if ((m_command.options & OPTION_OPERATION) != 0)
            return Operation(pszArg);
        if (TakesFile())
            return File(i);
        const bool bValueName = FindParameter(pszArg, std::strlen(pszArg)) != PARAMETER_COUNT;
        if ((m_command.options & OPTION_NAMES) == 0 && (m_command.options & OPTION_ASSIGNMENTS) != 0 &&
            bValueName)
            return Fail("'").Text(m_command.pszName).Text("' takes NAME=VALUE, as in ").Text(pszArg)
                       .Text("=VALUE; '").Text(pszArg).Text("' has no '='"),
                   End();
        if ((m_command.options & OPTION_NAMES) == 0)
            return Fail("unexpected argument '").Text(pszArg).Text("'"), End();
        std::size_t iName = 0;
        return Named(pszArg, std::strlen(pszArg), &iName);
    }

    bool Operation(const char* pszArg)
    {
        for (const DscOperationSpec& operation : DSC_OPERATIONS) {
            if (m_line.pDscOperation == nullptr && Is(operation.pszName, pszArg)) {
                m_line.pDscOperation = &operation;
                return true;
            }
        }
        Fail("unknown operation '").Text(pszArg).Text("'; the operations are");
        for (const DscOperationSpec& operation : DSC_OPERATIONS)
            m_err.Char(' ').Text(operation.pszName);
        return End();
    }

    bool AnyNamed() const
    {
        for (bool bNamed : m_line.abNamed)
            if (bNamed)
                return true;
        return false;
    }

    const CommandSpec& m_command;
    const Arguments& m_args;
    CommandLine& m_line;
    Writer& m_err;
    ConsolePlatform& m_platform;
    LeadByteTest m_isLeadByte;
    int m_nValue = 0;  // the argument that gives the option's value
    unsigned m_valuesGiven = 0;  // the options that took a value so far
};

// Each option in its forms, matched without regard to case, and the
// handler of what it gives. 0: applies to every command.
struct OptionSpec {
    const char* apszForms[sizeof HELP_FORMS / sizeof HELP_FORMS[0]];
    unsigned option;
    bool bTakesValue;
    bool (Parser::*pfnTake)(const char* pszArg, const char* pszValue);
};

constexpr OptionSpec OPTIONS[] = {
    {{"--json", "/json"}, OPTION_JSON, false, &Parser::Json},
    {{"--what-if", "--whatif", "/whatif"}, OPTION_WHAT_IF, false, &Parser::WhatIf},
    {{"--computer", "/computer"}, OPTION_COMPUTER, true, &Parser::ComputerOption},
    {{"--as", "/as"}, OPTION_AS, true, &Parser::ExportAs},
    {{"--wait", "/wait"}, OPTION_WAIT, true, &Parser::Wait},
    {{"--out", "/out"}, OPTION_OUT, true, &Parser::Out},
    {{"--list", "/list"}, OPTION_LIST, false, &Parser::List},
    {{HELP_FORMS[0], HELP_FORMS[1], HELP_FORMS[2], HELP_FORMS[3], HELP_FORMS[4]}, 0, false, &Parser::Help},
};

bool Parser::Argument(int& i)
{
    const char* pszArg = m_args.ppszArgs[i];
    // No option's form holds such a character: only a FILE may. Looked at
    // first, since what it reads as ('-?' for -Ж) may be an option's form.
    if (Unheld(i))
        return TakesFile() ? File(i) : RefuseUnheld(i);
    for (const OptionSpec& option : OPTIONS)
        for (const char* pszForm : option.apszForms)
            if (pszForm != nullptr && Is(pszForm, pszArg))
                return Option(option, pszArg, option.bTakesValue && i + 1 < m_args.nArgs ? ++i : 0);
    if (IsComputerForm(m_args.ppwszArgs[i]))
        return Computer(pszArg, pszArg + 2);
    if (pszArg[0] == '-' && pszArg[1] == '\0')
        return Name(i);
    if (pszArg[0] == '-' || pszArg[0] == '/') {
        if (pszArg[0] == '-' && pszArg[1] != '-' && pszArg[1] != '\0')
            return Adapter(pszArg);
        return Fail("unknown option '").Text(pszArg).Text("'"), End();
    }
    // In FILE's place an '=' makes no NAME=VALUE of its own: state=v2.json is a file.
    if (std::strchr(pszArg, '=') != nullptr && (!TakesFile() || NamesValue(pszArg)))
        return Assignment(pszArg);
    return Name(i);
}

// nValue: the argument that gives its value, or 0 when there is none.
bool Parser::Option(const OptionSpec& option, const char* pszArg, int nValue)
{
    if (option.option != 0 && !Allowed(option.option, pszArg))
        return false;
    if (option.bTakesValue && nValue == 0)
        return Fail("'").Text(pszArg).Text("' needs a value"), End();
    // Of two values neither can be taken for the one meant; a switch given
    // twice only says again what it said.
    if (option.bTakesValue && (m_valuesGiven & option.option) != 0)
        return Fail("'").Text(pszArg).Text("' is given twice"), End();
    m_valuesGiven |= option.option;
    // The output file's name is a path, which may hold any character.
    if (option.bTakesValue && option.option != OPTION_OUT && Unheld(nValue))
        return RefuseUnheld(nValue);
    m_nValue = nValue;
    return (this->*option.pfnTake)(pszArg, option.bTakesValue ? m_args.ppszArgs[nValue] : nullptr);
}

int DigitValue(char ch, uint32_t lBase)
{
    int nDigit = 16;
    if (ch >= '0' && ch <= '9')
        nDigit = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        nDigit = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        nDigit = ch - 'A' + 10;
    return static_cast<uint32_t>(nDigit) < lBase ? nDigit : -1;
}

}  // namespace

bool ParseStrictNumber(const char* psz, uint32_t* plValue)
{
    uint32_t lBase = 10;
    if (psz[0] == '0' && (psz[1] == 'x' || psz[1] == 'X')) {
        lBase = 16;
        psz += 2;
    }
    if (*psz == '\0')
        return false;
    uint64_t llValue = 0;
    for (; *psz != '\0'; ++psz) {
        const int nDigit = DigitValue(*psz, lBase);
        if (nDigit < 0)
            return false;
        llValue = llValue * lBase + static_cast<uint64_t>(nDigit);
        if (llValue > 0xFFFFFFFFu)
            return false;
    }
    *plValue = static_cast<uint32_t>(llValue);
    return true;
}

bool ParseCommandLine(const Arguments& args, const CommandSpec* pCommands, std::size_t nCommands,
                      CommandLine* pLine, Writer& err, ConsolePlatform& platform)
{
    *pLine = CommandLine{};
    if (args.nArgs == 1 && IsVersion(args.ppszArgs[0])) {
        pLine->bVersion = true;
        return true;
    }
    // "help help" names help itself, which the tool's help explains.
    int nHelps = 0;
    while (nHelps < args.nArgs && Is(HELP_COMMAND, args.ppszArgs[nHelps])) {
        pLine->bHelp = true;
        ++nHelps;
    }
    const Arguments rest{args.nArgs - nHelps, args.ppszArgs + nHelps, args.ppwszArgs + nHelps,
                         args.pbUnheld + nHelps};
    const int nArgs = rest.nArgs;
    const char* const* ppszArgs = rest.ppszArgs;
    if ((nArgs >= 1 && !rest.pbUnheld[0] && IsHelp(ppszArgs[0])) || (nArgs == 0 && pLine->bHelp)) {
        pLine->bHelp = true;
        return true;
    }
    if (nArgs == 0) {
        err.Text(ERROR_LINE_START).Text("no command given (see 'vtnetctl --help')").Line();
        return false;
    }
    if (rest.pbUnheld[0]) {
        WriteUnheldArgument(err, platform, rest, 0).Text(" (see 'vtnetctl --help')").Line();
        return false;
    }
    for (std::size_t c = 0; c < nCommands; ++c)
        if (Is(pCommands[c].pszName, ppszArgs[0]))
            pLine->pCommand = &pCommands[c];
    if (pLine->pCommand == nullptr) {
        err.Text(ERROR_LINE_START).Text("unknown command '").Text(ppszArgs[0]).Text("' (see 'vtnetctl --help')").Line();
        return false;
    }
    Parser parser(*pLine->pCommand, rest, *pLine, err, platform);
    for (int i = 1; i < nArgs; ++i)
        if (!parser.Argument(i))
            return false;
    return pLine->bHelp || parser.Finish();
}

ValueRequest RequestFromCommandLine(const CommandLine& line)
{
    ValueRequest request;
    const bool bResets = (line.pCommand->options & OPTION_NAMES) != 0;
    bool bAnyNamed = false;
    for (bool bNamed : line.abNamed)
        bAnyNamed = bAnyNamed || bNamed;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        request.abReset[i] = bResets && (line.abNamed[i] || !bAnyNamed);
        request.abGiven[i] = !bResets && line.abNamed[i];
    }
    std::memcpy(request.alNumbers, line.alNumbers, sizeof request.alNumbers);
    request.pszNodeName = line.pszNodeName;
    return request;
}
