// Prints the JSON Schema properties of the five parameters, one member a
// line, separated by commas: the build puts them into the schemas it makes
// from its templates. This runs on the build machine, whatever the build is
// for, so it is built with the build machine's own compiler and ships
// nowhere.
//
// Without an argument each property admits every value a read can give: the
// DSC instance schema stands before every answer DSC takes from the tool,
// and one that held the accepted ranges would make an adapter that stores a
// value outside them impossible to read, export or fix. With "accepted" each
// property admits the values its own check accepts, as the desired-state
// file's schema does: a file states what an adapter should hold, so an editor
// can tell a value out of range where it is typed. What depends on another
// value, and a name's length in bytes of the code page, only the tool's
// checks judge.
//
// With "adapter-list" and "list-adapter" it prints what a list of adapters,
// in a file or an AdapterList instance, is held to: the members of the
// array, and an entry's adapter.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "console/command_line/exit_codes.h"
#include "desired/desired_file.h"
#include "params/parameter_table.h"

namespace {

// A number is any DWORD. A name is the bytes a read takes without its
// terminator, and no character of any code page is less than a byte.
constexpr uint32_t NUMBER_MAX = std::numeric_limits<uint32_t>::max();
constexpr std::size_t NAME_LENGTH_MAX = NODE_NAME_SIZE - 1;
// The largest header split any BufferSize accepts.
constexpr uint32_t HEADER_SPLIT_SIZE_MAX = BUFFER_SIZE_MAX - 1;

constexpr char ACCEPTED_ARGUMENT[] = "accepted";
constexpr char ADAPTER_LIST_ARGUMENT[] = "adapter-list";
constexpr char LIST_ADAPTER_ARGUMENT[] = "list-adapter";

void PrintDescription(const Parameter& info, bool bAccepted)
{
    std::printf("\"description\": \"Accepted: ");
    if (info.bHasRange)
        std::printf("%lu - %lu%s", static_cast<unsigned long>(info.lMin), static_cast<unsigned long>(info.lMax),
                    info.pszRule != nullptr ? ", " : "");
    if (info.pszRule != nullptr)
        std::printf("%s", info.pszRule);
    if (info.kind == ParameterKind::Text)
        std::printf(", counted in bytes of the system's ANSI code page, as the dialog counts them "
                    "(a double-byte character counts two). Default empty.");
    else
        std::printf(". Default %lu.", static_cast<unsigned long>(info.lDefault));
    if (bAccepted)
        std::printf(" The schema holds the value to what its own check accepts; vtnetctl check FILE also judges "
                    "it against the other values, and apply refuses a set that fails with exit %d.\"",
                    EXIT_CHECK_FAILED);
    else
        std::printf(" A read gives the value as the adapter stores it; a desired value that is not accepted "
                    "is refused with exit %d, and nothing is written.\"",
                    EXIT_CHECK_FAILED);
}

// The values admitted, before the description.
void PrintRange(std::size_t i, bool bAccepted)
{
    const Parameter& info = PARAMETERS[i];
    if (info.kind == ParameterKind::Text) {
        std::printf("\"type\": \"string\", \"maxLength\": %lu, ",
                    static_cast<unsigned long>(bAccepted ? NODE_NAME_BYTES : NAME_LENGTH_MAX));
        return;
    }
    std::printf("\"type\": \"integer\", ");
    if (!bAccepted)
        std::printf("\"minimum\": 0, \"maximum\": %lu, ", static_cast<unsigned long>(NUMBER_MAX));
    else if (info.bHasRange)
        std::printf("\"minimum\": %lu, \"maximum\": %lu, ", static_cast<unsigned long>(info.lMin),
                    static_cast<unsigned long>(info.lMax));
    else if (i == HEADER_SPLIT_SIZE_INDEX)
        std::printf("\"anyOf\": [{\"const\": 0}, {\"minimum\": %lu, \"maximum\": %lu}], ",
                    static_cast<unsigned long>(HEADER_SPLIT_SIZE_MIN),
                    static_cast<unsigned long>(HEADER_SPLIT_SIZE_MAX));
}

// The members of a list of adapters, as a file and the AdapterList instance
// give it, that its parser holds it to: at most DESIRED_ENTRY_MAX entries,
// each adapter at most once, "1" and 1 being the same one, and "*" too.
void PrintAdapterList()
{
    std::printf("\"maxItems\": %lu,\n\"allOf\": [", static_cast<unsigned long>(DESIRED_ENTRY_MAX));
    for (std::size_t n = 0; n <= DESIRED_ADAPTER_MAX; ++n) {
        std::printf("%s\n  {\"contains\": {\"required\": [\"adapter\"], \"properties\": {\"adapter\": ",
                    n == 0 ? "" : ",");
        if (n < DESIRED_ADAPTER_MAX)
            std::printf("{\"enum\": [\"%c\", %c]}", DesiredAdapterAt(n), DesiredAdapterAt(n));
        else
            std::printf("{\"const\": \"%c\"}", EVERY_ADAPTER);
        std::printf("}}, \"minContains\": 0, \"maxContains\": 1}");
    }
    std::printf("\n],\n");
}

// An entry's adapter, as the parser of both forms takes it.
void PrintListAdapter()
{
    std::printf("\"adapter\": {\"description\": \"The adapter's character, \\\"%c\\\" to \\\"%c\\\", or the "
                "integers %c to %c; or \\\"%c\\\", every adapter vtnetctl list shows, whose values an adapter's "
                "own entry wins over for the values it gives.\", \"anyOf\": [{\"type\": \"string\", \"enum\": [",
                DesiredAdapterAt(0), DesiredAdapterAt(DESIRED_ADAPTER_MAX - 1), DesiredAdapterAt(0),
                DesiredAdapterAt(DESIRED_ADAPTER_MAX - 1), EVERY_ADAPTER);
    for (std::size_t n = 0; n < DESIRED_ADAPTER_MAX; ++n)
        std::printf("\"%c\", ", DesiredAdapterAt(n));
    std::printf("\"%c\"]}, {\"type\": \"integer\", \"minimum\": %c, \"maximum\": %c}]},\n", EVERY_ADAPTER,
                DesiredAdapterAt(0), DesiredAdapterAt(DESIRED_ADAPTER_MAX - 1));
}

}  // namespace

int main(int nArgs, char** ppszArgs)
{
    const char* pszArgument = nArgs == 2 ? ppszArgs[1] : "";
    const bool bAccepted = std::strcmp(pszArgument, ACCEPTED_ARGUMENT) == 0;
    const bool bAdapterList = std::strcmp(pszArgument, ADAPTER_LIST_ARGUMENT) == 0;
    const bool bListAdapter = std::strcmp(pszArgument, LIST_ADAPTER_ARGUMENT) == 0;
    if (nArgs > 2 || (nArgs == 2 && !bAccepted && !bAdapterList && !bListAdapter)) {
        std::fprintf(stderr, "usage: schema_properties [%s | %s | %s]\n", ACCEPTED_ARGUMENT, ADAPTER_LIST_ARGUMENT,
                     LIST_ADAPTER_ARGUMENT);
        return 2;
    }
    if (bAdapterList)
        PrintAdapterList();
    else if (bListAdapter)
        PrintListAdapter();
    for (std::size_t i = 0; i < PARAMETER_COUNT && !bAdapterList && !bListAdapter; ++i) {
        std::printf("%s\"%s\": {", i == 0 ? "" : ",\n", PARAMETERS[i].pszValueName);
        PrintRange(i, bAccepted);
        PrintDescription(PARAMETERS[i], bAccepted);
        std::printf("}");
    }
    if (!bAdapterList && !bListAdapter)
        std::printf("\n");
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
