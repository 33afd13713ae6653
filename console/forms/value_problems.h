#ifndef VTNETCFG_CONSOLE_FORMS_VALUE_PROBLEMS_H
#define VTNETCFG_CONSOLE_FORMS_VALUE_PROBLEMS_H

#include <cstddef>

#include "snapshot/stored_values.h"

// What an inventory must find in one adapter's stored values: each value
// the dialog would refuse, or that is not stored as a save stores it.

// Room for a value's problems, such as "stored as REG_SZ, out of range".
constexpr std::size_t PROBLEM_TEXT_SIZE = 96;

// The problems of value i, or the empty text: how it is stored when that is
// not a save's form, then the check of its own that it fails. An absent value
// has none.
void DescribeValueProblem(const StoredParameters& stored, std::size_t i, char (&acText)[PROBLEM_TEXT_SIZE]);

// The string ID of the first check the effective set fails, or CHECKS_PASSED.
int FirstFailedCheck(const StoredParameters& stored);

#endif
