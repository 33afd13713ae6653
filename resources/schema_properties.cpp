// Prints the JSON Schema properties of the five parameters, one member a
// line, separated by commas: the build puts them into the schemas it makes
// from its templates. This runs on the build machine, whatever the build is
// for, so it is built with the build machine's own compiler and ships
// nowhere.
//
// Each property admits every value a read can give: a schema stands before
// every answer DSC takes from the tool, and one that held the accepted
// ranges would make an adapter that stores a value outside them impossible
// to read, export or fix. What is accepted is told in the description; the
// checks themselves stay in the tool, which refuses a desired value that
// fails one.
#include <cstdint>
#include <cstdio>
#include <limits>

#include "console/command_line/exit_codes.h"
#include "params/parameter_table.h"

namespace {

// A number is any DWORD. A name is the bytes a read takes without its
// terminator, and no character of any code page is less than a byte.
constexpr uint32_t NUMBER_MAX = std::numeric_limits<uint32_t>::max();
constexpr std::size_t NAME_LENGTH_MAX = NODE_NAME_SIZE - 1;

void PrintDescription(const Parameter& info)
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
    std::printf(" A read gives the value as the adapter stores it; a desired value that is not accepted "
                "is refused with exit %d, and nothing is written.\"",
                EXIT_CHECK_FAILED);
}

}  // namespace

int main()
{
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const Parameter& info = PARAMETERS[i];
        std::printf("%s\"%s\": {", i == 0 ? "" : ",\n", info.pszValueName);
        if (info.kind == ParameterKind::Text)
            std::printf("\"type\": \"string\", \"maxLength\": %zu, ", NAME_LENGTH_MAX);
        else
            std::printf("\"type\": \"integer\", \"minimum\": 0, \"maximum\": %lu, ",
                        static_cast<unsigned long>(NUMBER_MAX));
        PrintDescription(info);
        std::printf("}");
    }
    std::printf("\n");
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
