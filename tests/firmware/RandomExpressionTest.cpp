// Random expressions through the demo calculator's firmware with the command-line tool, each
// compared with what exact decimal arithmetic says the digit line must show
// (calculator_oracle.py: 14-digit intermediate results, the last result rounded once).

#include "firmware/RandomExpression.h"

#include "firmware/CalculatorSupport.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tq580::test {
namespace {

constexpr std::uint32_t kSeed = 20261217;
// Under the sanitizers the tool runs some forty times slower: there a few expressions look for
// memory errors, and the normal build checks the arithmetic.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kExpressions = 12;
#else
constexpr std::size_t kExpressions = 300;
#endif
constexpr std::size_t kMaxKeys = 40;

std::filesystem::path OracleScript() {
    return std::filesystem::path(TQ580_FIRMWARE_TESTS_DIR) / "calculator_oracle.py";
}

// The oracle's digit lines ("E" for a math error), one for each tree.
std::vector<std::string> OracleLines(const std::vector<RandomExpression>& expressions) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() /
        ("tq580_random_expressions_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream file(input);
        for (const RandomExpression& e : expressions) {
            file << e.tree << '\n';
        }
    }
    const std::string command =
        "python3 '" + OracleScript().string() + "' < '" + input.string() + "'";
    std::vector<std::string> lines;
    if (FILE* pipe = ::popen(command.c_str(), "r"); pipe != nullptr) {
        std::string output;
        std::array<char, 4096> buffer{};
        for (std::size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            output.append(buffer.data(), n);
        }
        EXPECT_EQ(::pclose(pipe), 0) << command;
        std::istringstream stream(output);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
    }
    std::filesystem::remove(input);
    return lines;
}

// The seed: kSeed, or TQ580_RANDOM_SEED to look at other expressions.
std::uint32_t Seed() {
    const char* text = std::getenv("TQ580_RANDOM_SEED");
    return text != nullptr ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : kSeed;
}

TEST(CalculatorRandomExpressions, ShowTheExactResultRoundedOnce) {
    const std::uint32_t seed = Seed();
    RandomExpressionMaker maker(seed);
    std::vector<RandomExpression> expressions;
    for (std::size_t i = 0; i < kExpressions; ++i) {
        expressions.push_back(maker.Make(kMaxKeys));
    }
    const std::vector<std::string> expected = OracleLines(expressions);
    ASSERT_EQ(expected.size(), expressions.size()) << "the oracle (python3) did not answer";

    // One tool run for each expression, as many at a time as there are processors.
    std::vector<CalculatorRun> runs(expressions.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < expressions.size(); i = next++) {
                runs[i] = RunKeys(expressions[i].keys + " =");
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    for (std::size_t i = 0; i < expressions.size(); ++i) {
        const bool mathError = expected[i] == "E";
        const std::string shown = DigitLine(runs[i].display);
        const bool error = runs[i].display.error;
        EXPECT_TRUE(error == mathError && (mathError ? shown.empty() : shown == expected[i]))
            << "seed " << seed << ", expression " << i << ": " << expressions[i].keys << " =\n"
            << "  as a tree: " << expressions[i].tree << "\n"
            << "  expected:  " << (mathError ? "Math ERROR" : expected[i]) << "\n"
            << "  shown:     " << shown << (error ? " (error mark)" : "");
    }
}

} // namespace
} // namespace tq580::test
