#ifndef VTNETCFG_CONSOLE_COMMAND_LINE_COMMAND_LINE_H
#define VTNETCFG_CONSOLE_COMMAND_LINE_COMMAND_LINE_H

#include <cstddef>
#include <cstdint>

#include "console/platform/output.h"
#include "desired/desired_file.h"
#include "desired/desired_set.h"
#include "params/ip_parameter_set.h"
#include "registry/registry_access.h"

// What starts each of the tool's error lines.
constexpr const char* ERROR_LINE_START = "vtnetctl: ";

// What a command accepts on its command line, besides --help.
enum CommandOption : unsigned {
    OPTION_ADAPTER = 1u << 0,      // -N
    OPTION_COMPUTER = 1u << 1,     // --computer NAME, \\NAME
    OPTION_JSON = 1u << 2,         // --json
    OPTION_WHAT_IF = 1u << 3,      // --what-if
    OPTION_AS = 1u << 4,           // --as M
    OPTION_ASSIGNMENTS = 1u << 5,  // NAME=VALUE..., at least one
    OPTION_NAMES = 1u << 6,        // NAME..., none meaning all five
    OPTION_FILE = 1u << 7,         // FILE, or - for standard input
    OPTION_ADAPTERS = 1u << 8,     // -N..., any number of adapters
    OPTION_OPERATION = 1u << 9,    // OPERATION, one of DSC_OPERATIONS
    OPTION_WAIT = 1u << 10,        // --wait SECONDS: the command changes values, holding the change lock
    OPTION_OUT = 1u << 11,         // --out FILE
    OPTION_LIST = 1u << 13,        // --list: the DSC resource of every adapter in one instance
    // One FILE or NAME=VALUE..., never both: OPTION_FILE and
    // OPTION_ASSIGNMENTS, each needed only without the other.
    OPTION_FILE_OR_ASSIGNMENTS = OPTION_FILE | OPTION_ASSIGNMENTS | 1u << 12,
};

// How long a changing command waits for another run's change to end, in
// seconds; macros, so that the help's text is made of them.
#define VTNETCTL_DEFAULT_WAIT 60
#define VTNETCTL_MAX_WAIT 86400
#define VTNETCTL_NUMBER_TEXT(n) VTNETCTL_DIGITS(n)
#define VTNETCTL_DIGITS(n) #n
constexpr uint32_t DEFAULT_WAIT_SECONDS = VTNETCTL_DEFAULT_WAIT;
constexpr uint32_t MAX_WAIT_SECONDS = VTNETCTL_MAX_WAIT;

// "help" and "help COMMAND" mean --help and COMMAND --help, as git and many
// Windows tools read them.
constexpr const char* HELP_COMMAND = "help";

struct CommandLine;
class CommandSession;

struct CommandSpec {
    const char* pszName;
    unsigned options;
    const char* pszArguments;  // its usage line, after the command's name
    const char* pszSummary;    // one line for people
    int (*pfnRun)(const CommandLine& line, CommandSession& session);
};

// The operations of the DSC resources, by the names their manifests run
// them with: of the adapter type, and of the adapter list type (--list).
// An operation that changes values holds the change lock but for --what-if.
struct DscOperationSpec {
    const char* pszName;
    int (*pfnRun)(const CommandLine& line, CommandSession& session);
    int (*pfnRunList)(const CommandLine& line, CommandSession& session);
    bool bChanges;
};
constexpr std::size_t DSC_OPERATION_COUNT = 5;
extern const DscOperationSpec DSC_OPERATIONS[DSC_OPERATION_COUNT];

struct CommandLine {
    const CommandSpec* pCommand = nullptr;  // nullptr with bHelp: the tool's own help
    bool bHelp = false;
    bool bVersion = false;
    bool bJson = false;
    bool bWhatIf = false;
    bool bDscList = false;
    char cAdapter = '\0';               // NUL: the adapter "Bind" names
    const char* pszComputer = nullptr;  // nullptr: this computer
    char cExportAs = '\0';              // NUL: the adapter's own key
    // FILE and --out FILE: as messages name them, and as the system opens them.
    const char* pszFile = nullptr;
    const char16_t* pwszFile = nullptr;
    const char* pszOut = nullptr;  // nullptr: standard output
    const char16_t* pwszOut = nullptr;
    const DscOperationSpec* pDscOperation = nullptr;
    char acAdapters[DESIRED_ADAPTER_MAX] = {};  // -N... in their order
    std::size_t nAdapters = 0;
    // The values named, and for NAME=VALUE what they were given; the node
    // name may be of any length until it is checked.
    bool abNamed[PARAMETER_COUNT] = {};
    uint32_t alNumbers[NUMERIC_PARAMETER_COUNT] = {};
    const char* pszNodeName = "";
    uint32_t lWaitSeconds = DEFAULT_WAIT_SECONDS;
};

// The arguments after the program's name, each in the ANSI code page and as
// the system gave it, in UTF-16. A path is opened as given, so it may hold
// any character; every other argument must be held by the code page exactly.
// pbUnheld marks those it cannot hold, whose ANSI form, each such character
// a '?', only names them in messages.
struct Arguments {
    int nArgs;
    const char* const* ppszArgs;
    const char16_t* const* ppwszArgs;
    const bool* pbUnheld;
};

// A number on the command line: decimal digits, or 0x and hexadecimal
// digits, and nothing else, at most 4294967295.
bool ParseStrictNumber(const char* psz, uint32_t* plValue);

// Parses the arguments after the program's name against the command table.
// On a usage error writes its one line to err and returns false.
// What the line asks of each value: NAME=VALUE gives a value; reset's
// names, or all five when it names none, are reset.
ValueRequest RequestFromCommandLine(const CommandLine& line);

// The platform's ANSI code page: its lead bytes, none of which names an
// adapter, and the characters it cannot hold, which a refusal names.
bool ParseCommandLine(const Arguments& args, const CommandSpec* pCommands, std::size_t nCommands,
                      CommandLine* pLine, Writer& err, ConsolePlatform& platform);

#endif
