// The documentation's table of the parameters against the parameter table,
// so that a limit or default changed in the code cannot leave the text
// behind: the rows are found under their header line, each named as the
// value is with spaces between its words.
#include "params/parameter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef VTNETCFG_PARAMETER_DOC
#error "VTNETCFG_PARAMETER_DOC must name the file that holds the parameters' table"
#endif

namespace {

constexpr const char* TABLE_HEADER = "| Parameter | Accepted | Default |";

std::vector<std::string> Cells(const std::string& strRow)
{
    std::vector<std::string> cells;
    std::istringstream row(strRow.substr(1));
    std::string strCell;
    while (std::getline(row, strCell, '|')) {
        const std::size_t nFirst = strCell.find_first_not_of(' ');
        const std::size_t nLast = strCell.find_last_not_of(' ');
        cells.push_back(nFirst == std::string::npos ? "" : strCell.substr(nFirst, nLast - nFirst + 1));
    }
    return cells;
}

// The numbers a text states, in its order.
std::vector<uint32_t> Numbers(const std::string& str)
{
    std::vector<uint32_t> numbers;
    for (std::size_t i = 0; i < str.size();) {
        if (!std::isdigit(static_cast<unsigned char>(str[i]))) {
            ++i;
            continue;
        }
        std::size_t nDigits = 0;
        numbers.push_back(static_cast<uint32_t>(std::stoul(str.substr(i), &nDigits)));
        i += nDigits;
    }
    return numbers;
}

std::string WithoutSpaces(std::string str)
{
    str.erase(std::remove(str.begin(), str.end(), ' '), str.end());
    return str;
}

// The table's rows after its header and the line under it.
std::vector<std::vector<std::string>> TableRows()
{
    std::ifstream file(VTNETCFG_PARAMETER_DOC);
    std::vector<std::vector<std::string>> rows;
    std::string strLine;
    bool bInTable = false;
    while (std::getline(file, strLine)) {
        if (!bInTable) {
            bInTable = strLine == TABLE_HEADER;
            if (bInTable)
                std::getline(file, strLine);  // the line under the header
            continue;
        }
        if (strLine.empty() || strLine[0] != '|')
            break;
        rows.push_back(Cells(strLine));
    }
    return rows;
}

TEST(ParameterDocsTest, EachRowStatesTheTablesLimitsAndDefault)
{
    const std::vector<std::vector<std::string>> rows = TableRows();
    ASSERT_EQ(rows.size(), PARAMETER_COUNT) << VTNETCFG_PARAMETER_DOC << " has no full table under " << TABLE_HEADER;
    for (std::size_t i = 0; i < PARAMETER_COUNT; ++i) {
        const Parameter& parameter = PARAMETERS[i];
        const std::vector<std::string>& cells = rows[i];
        ASSERT_EQ(cells.size(), 3u) << "row " << i + 1;
        EXPECT_EQ(WithoutSpaces(cells[0]), parameter.pszValueName);
        // The range's ends, then the numbers of the rule, as the help has them.
        std::vector<uint32_t> expected;
        if (parameter.bHasRange)
            expected = {parameter.lMin, parameter.lMax};
        if (parameter.pszRule != nullptr)
            for (const uint32_t lNumber : Numbers(parameter.pszRule))
                expected.push_back(lNumber);
        EXPECT_EQ(Numbers(cells[1]), expected) << parameter.pszValueName << ": " << cells[1];
        if (parameter.kind == ParameterKind::Number)
            EXPECT_EQ(cells[2], std::to_string(parameter.lDefault)) << parameter.pszValueName;
        else
            EXPECT_EQ(cells[2], "empty") << parameter.pszValueName;
    }
}

}  // namespace
