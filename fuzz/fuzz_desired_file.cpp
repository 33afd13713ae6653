// ParseDesiredFile over arbitrary bytes, in an allocation of their exact
// size, so a read or an in-place write past the text is caught. A refusal
// has a terminated message placed within the text. An accepted file names
// adapters 1 to 9 each once, holds numbers only where given and node names
// inside the text; written back as JSON, it parses to the same model.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "desired/desired_file.h"
#include "fuzz/fuzz_support.h"

namespace {

// The model as a file of its own: the node name escaped only where JSON needs it.
std::string WrittenBack(const DesiredFile& file)
{
    std::string str = "{\"adapters\": [";
    for (std::size_t i = 0; i < file.nAdapters; ++i) {
        const DesiredAdapter& adapter = file.adapters[i];
        str += i == 0 ? "{\"adapter\": \"" : ", {\"adapter\": \"";
        str += adapter.cAdapter;
        str += '"';
        for (std::size_t n = 0; n < NUMERIC_PARAMETER_COUNT; ++n)
            if (adapter.abGiven[n])
                str += std::string(", \"") + ParameterValueName(n) + "\": " +
                       std::to_string(adapter.alNumbers[n]);
        if (adapter.abGiven[NODE_NAME_INDEX]) {
            str += ", \"AdapterNodeName\": \"";
            for (std::size_t n = 0; n < adapter.nNodeNameBytes; ++n) {
                const unsigned char ch = static_cast<unsigned char>(adapter.pchNodeName[n]);
                char acEscape[8];
                std::snprintf(acEscape, sizeof acEscape, "\\u%04x", ch);
                str += ch < 0x20 || ch == '"' || ch == '\\' ? acEscape : std::string(1, char(ch));
            }
            str += '"';
        }
        str += '}';
    }
    return str + "]}";
}

bool SameAdapter(const DesiredAdapter& a, const DesiredAdapter& b)
{
    if (a.cAdapter != b.cAdapter || std::memcmp(a.abGiven, b.abGiven, sizeof a.abGiven) != 0 ||
        std::memcmp(a.alNumbers, b.alNumbers, sizeof a.alNumbers) != 0)
        return false;
    return !a.abGiven[NODE_NAME_INDEX] ||
           (a.nNodeNameBytes == b.nNodeNameBytes && a.bNodeNameHasNul == b.bNodeNameHasNul &&
            std::memcmp(a.pchNodeName, b.pchNodeName, a.nNodeNameBytes) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbData, std::size_t nSize)
{
    // The refusal by size is the unit tests' to check.
    if (nSize > DESIRED_FILE_MAX_BYTES)
        return 0;
    std::unique_ptr<char[]> pText(new char[nSize]);
    std::memcpy(pText.get(), pbData, nSize);
    DesiredFile file;
    FileError error;
    if (!ParseDesiredFile(pText.get(), nSize, &file, &error)) {
        FUZZ_REQUIRE(std::memchr(error.acText, '\0', sizeof error.acText) != nullptr);
        FUZZ_REQUIRE(std::strncmp(error.acText, "line ", 5) == 0);
        FUZZ_REQUIRE(std::strstr(error.acText, ": expected ") != nullptr);
        const auto nBreaks = std::count(pbData, pbData + nSize, '\n');
        const std::size_t nLines = 1 + static_cast<std::size_t>(nBreaks);
        FUZZ_REQUIRE(error.nLine >= 1 && error.nLine <= nLines);
        FUZZ_REQUIRE(error.nColumn >= 1 && error.nColumn <= nSize + 1);
        return 0;
    }

    FUZZ_REQUIRE(file.nAdapters <= DESIRED_ADAPTER_MAX);
    bool abSeen[DESIRED_ADAPTER_MAX] = {};
    for (std::size_t i = 0; i < file.nAdapters; ++i) {
        const DesiredAdapter& adapter = file.adapters[i];
        FUZZ_REQUIRE(adapter.cAdapter >= '1' && adapter.cAdapter <= '9');
        FUZZ_REQUIRE(!abSeen[adapter.cAdapter - '1']);
        abSeen[adapter.cAdapter - '1'] = true;
        for (std::size_t n = 0; n < NUMERIC_PARAMETER_COUNT; ++n)
            FUZZ_REQUIRE(adapter.abGiven[n] || adapter.alNumbers[n] == 0);
        if (adapter.abGiven[NODE_NAME_INDEX]) {
            FUZZ_REQUIRE(adapter.pchNodeName >= pText.get() &&
                         adapter.pchNodeName + adapter.nNodeNameBytes <= pText.get() + nSize);
            FUZZ_REQUIRE(adapter.bNodeNameHasNul ==
                         (std::memchr(adapter.pchNodeName, '\0', adapter.nNodeNameBytes) != nullptr));
        }
    }

    std::string strAgain = WrittenBack(file);
    DesiredFile again;
    FUZZ_REQUIRE(ParseDesiredFile(strAgain.data(), strAgain.size(), &again, &error));
    FUZZ_REQUIRE(again.nAdapters == file.nAdapters);
    for (std::size_t i = 0; i < file.nAdapters; ++i)
        FUZZ_REQUIRE(SameAdapter(file.adapters[i], again.adapters[i]));
    return 0;
}
