#include "console/forms/value_problems.h"

#include <algorithm>
#include <cstring>

#include "console/forms/value_forms.h"
#include "params/parameter_checks.h"

namespace {

class ProblemText {
public:
    explicit ProblemText(char (&acText)[PROBLEM_TEXT_SIZE]) : m_acText(acText) { m_acText[0] = '\0'; }

    ProblemText& Add(const char* pszFirst, const char* pszSecond = "")
    {
        if (m_acText[0] != '\0')
            Append(", ");
        Append(pszFirst);
        Append(pszSecond);
        return *this;
    }

private:
    void Append(const char* psz)
    {
        const std::size_t nUsed = std::strlen(m_acText);
        const std::size_t nRoom = PROBLEM_TEXT_SIZE - 1 - nUsed;
        const std::size_t nAdded = std::min(std::strlen(psz), nRoom);
        std::memcpy(m_acText + nUsed, psz, nAdded);
        m_acText[nUsed + nAdded] = '\0';
    }

    char (&m_acText)[PROBLEM_TEXT_SIZE];
};

uint32_t NodeNameCount(const StoredParameters& stored)
{
    return static_cast<uint32_t>(std::strlen(stored.effective.acAdapterNodeName));
}

}  // namespace

void DescribeValueProblem(const StoredParameters& stored, std::size_t i, char (&acText)[PROBLEM_TEXT_SIZE])
{
    ProblemText problems(acText);
    const StoredValue& value = stored.values[i];
    if (!value.Present())
        return;
    ValueForm form;
    ParameterValueForm(stored.effective, i, &form);
    char acOther[16];
    const HeldForm held = HeldFormOf(stored, i);
    if (held == HeldForm::Unreadable) {
        problems.Add(UnreadableText(stored.problems[i]));
    } else {
        // A string of another type, or with more after its end, may hold
        // characters beyond the code page as well: all are said, so that
        // what it reads as is never taken for what it holds.
        const bool bOtherType = value.Type() != form.lType;
        if (bOtherType)
            problems.Add("stored as ", TypeName(value.Type(), acOther));
        if (held == HeldForm::OtherType || held == HeldForm::MoreAfterEnd)
            problems.Add(InexactText(stored, i));
        if (!value.HeldAsRead())
            problems.Add(HELD_BEYOND_ANSI_TEXT);
        else if (held == HeldForm::Exact && !bOtherType && !value.Equals(form))
            problems.Add(std::memchr(value.AnsiData(), '\0', value.AnsiSize()) == nullptr ? "no terminator"
                                                                                             : "wrong size");
    }
    if (!IsStoredReadably(stored, i))
        return;
    for (std::size_t n = 0; n < PARAMETER_CHECK_COUNT; ++n) {
        const ParameterCheck& check = ParameterCheckAt(n);
        if (check.iValue == i && !check.pfnPasses(stored.effective, NodeNameCount(stored)))
            problems.Add(check.pszProblem);
    }
}

int FirstFailedCheck(const StoredParameters& stored)
{
    return CheckParameterSet(stored.effective, NodeNameCount(stored));
}
