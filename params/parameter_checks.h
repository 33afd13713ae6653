#ifndef VTNETCFG_PARAMS_PARAMETER_CHECKS_H
#define VTNETCFG_PARAMS_PARAMETER_CHECKS_H

#include <cstddef>
#include <cstdint>

#include "params/parameter_table.h"
#include "params/text_buffer.h"

// The five field texts of one save, as the dialog handed them over.
struct ParameterTexts {
    TextBuffer acNumber[NUMERIC_PARAMETER_COUNT];  // in PARAMETERS order
    TextBuffer acNodeName;
    uint32_t lNodeNameCount;  // characters the field reported for acNodeName
};

// String ID a passed check yields: none.
constexpr int CHECKS_PASSED = 0;

// One of the six checks: the string ID and text of its message, the value
// it belongs to (by its index in the five), the other value its rule reads
// (PARAMETER_COUNT for none), what is wrong with the value when it fails, in
// a few words, and the rule itself.
struct ParameterCheck {
    int nStringId;
    const char* pszMessage;
    std::size_t iValue;
    std::size_t iOther;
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

// Every check that fails, by its place in that order: bit n for
// ParameterCheckAt(n); 0 when all pass.
unsigned FailedParameterChecks(const IpParameterSet& set, uint32_t lNodeNameCount);

inline bool FailsCheckAt(unsigned failedChecks, std::size_t n)
{
    return (failedChecks >> n & 1u) != 0;
}

// Converts the texts into *pSet and checks them. *pSet is complete only when
// the result is CHECKS_PASSED; otherwise the result is the failed check's
// string ID.
int ParseParameterTexts(const ParameterTexts& texts, IpParameterSet* pSet);

// The message of a failed check, by its string ID: the text the dialog's
// string table holds under that ID.
const char* CheckMessageText(int nStringId);

#endif
