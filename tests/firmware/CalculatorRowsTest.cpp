// The demo calculator's rows shared with the web module's test (firmware/calculator_rows.tsv):
// each row's keys through `tq580 run --lcd-text`, whose indicator and digit lines must read as
// the row says. The web module decodes its display with the same code and checks the same rows.

#include "firmware/CalculatorSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq580::test {
namespace {

struct Row {
    std::string keys;
    std::string indicators; // after "indicators: "
    std::string digits;     // after "digits: "
};

// Keys, indicators and digits separated by tabs; '#' starts a comment line. A line of another
// shape becomes a row without keys, which fails its test.
std::vector<Row> ReadRows() {
    std::vector<Row> rows;
    std::ifstream file(TQ580_CALCULATOR_ROWS);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::size_t first = line.find('\t');
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos || line.find('\t', second + 1) != std::string::npos) {
            rows.push_back({"", "", line});
            continue;
        }
        rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1)});
    }
    return rows;
}

// The rest of the line that starts with `prefix`, or "(none)".
std::string LineAfter(const std::string& text, const std::string& prefix) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (line.rfind(prefix, 0) == 0) {
            return line.substr(prefix.size());
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return "(none)";
}

// One test for the whole file, read when it runs: a row added to the file is checked without
// rebuilding the tests.
TEST(CalculatorRows, EachRowShowsItsDisplay) {
    const std::vector<Row> rows = ReadRows();
    EXPECT_FALSE(rows.empty()) << "no rows in " TQ580_CALCULATOR_ROWS;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        if (row.keys.empty()) {
            ADD_FAILURE() << "not keys, indicators and digits: " << row.digits;
            continue;
        }
        const std::string text =
            RunToolOnImage(KeysOptions(row.keys, kSettlePasses) + " --lcd-text");
        EXPECT_EQ(LineAfter(text, "indicators: "), row.indicators) << text;
        EXPECT_EQ(LineAfter(text, "digits: "), row.digits) << text;
    }
}

} // namespace
} // namespace tq580::test
