#ifndef VTNETCFG_PARAMS_PARAMETER_CHECKS_H
#define VTNETCFG_PARAMS_PARAMETER_CHECKS_H

#include <cstddef>
#include <cstdint>

#include "params/ip_parameter_set.h"
#include "params/text_buffer.h"

// What the driver accepts.
constexpr uint32_t MTU_SIZE_MIN = 140;
constexpr uint32_t MTU_SIZE_MAX = 65280;
constexpr uint32_t BUFFER_COUNT_MIN = 8;
constexpr uint32_t BUFFER_COUNT_MAX = 128;
constexpr uint32_t BUFFER_SIZE_MIN = 512;
constexpr uint32_t BUFFER_SIZE_MAX = 65536;
// The driver needs the largest frame to fit into this many buffers.
constexpr uint32_t MTU_BUFFERS_MAX = 23;
constexpr uint32_t HEADER_SPLIT_SIZE_MIN = 24;
constexpr uint32_t NODE_NAME_LENGTH = 16;

// The five field texts of one save, as the dialog handed them over.
struct ParameterTexts {
    TextBuffer acNumber[NUMERIC_PARAMETER_COUNT];  // in NUMERIC_PARAMETERS order
    TextBuffer acNodeName;
    uint32_t lNodeNameCount;  // characters the field reported for acNodeName
};

// String ID a passed check yields: none.
constexpr int CHECKS_PASSED = 0;

// One of the six checks: the string ID and text of its message, the value
// it belongs to (by its index in the five), what is wrong with that value
// when it fails, in a few words, and the rule itself.
struct ParameterCheck {
    int nStringId;
    const char* pszMessage;
    std::size_t iValue;
    const char* pszProblem;
    bool (*pfnPasses)(const IpParameterSet& set, uint32_t lNodeNameCount);
};

constexpr std::size_t PARAMETER_CHECK_COUNT = 6;

// The checks in the order a save applies them.
const ParameterCheck& ParameterCheckAt(std::size_t n);

// The check with this string ID, or nullptr.
const ParameterCheck* FindParameterCheck(int nStringId);

// The six checks on converted values, in the order a save applies them.
// Returns CHECKS_PASSED or the string ID of the first check that fails.
int CheckParameterSet(const IpParameterSet& set, uint32_t lNodeNameCount);

// Converts the texts into *pSet and checks them. *pSet is complete only when
// the result is CHECKS_PASSED; otherwise the result is the failed check's
// string ID.
int ParseParameterTexts(const ParameterTexts& texts, IpParameterSet* pSet);

// The message of a failed check, by its string ID: the text the dialog's
// string table holds under that ID.
const char* CheckMessageText(int nStringId);

#endif
