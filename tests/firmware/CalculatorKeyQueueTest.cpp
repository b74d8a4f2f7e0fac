// The key queue: keys typed while a long calculation runs wait and act after it, in order, and
// a key held across many of the firmware's 10 ms looks at the keys acts once, also when another
// key goes down and up over it.

#include "firmware/CalculatorSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tq580::test {
namespace {

struct KeyTiming {
    std::uint64_t hold; // passes each key is held
    std::uint64_t gap;  // passes between two keys
};

constexpr std::uint64_t kOneSecond = 4224064;

// Presses `keys` with `timing` and runs one second past the last release.
CalculatorRun RunKeysTimed(const std::string& keys, KeyTiming timing) {
    std::uint64_t count = 0;
    std::istringstream captions(keys);
    for (std::string caption; captions >> caption;) {
        ++count;
    }
    const std::uint64_t passes = count * (timing.hold + timing.gap) + kOneSecond;
    return RunCalculatorTool("--keys \"" + keys + "\" --hold " + std::to_string(timing.hold) +
                             " --gap " + std::to_string(timing.gap) + " --max-passes " +
                             std::to_string(passes));
}

std::string Repeated(const std::string& caption, int times) {
    std::string keys;
    for (int k = 0; k < times; ++k) {
        keys += caption + " ";
    }
    return keys;
}

class CalculatorKeyQueue : public ::testing::TestWithParam<KeyTiming> {};

// "=" works out 97 nested square roots, about 320 000 passes: "+", "1", "x" and "3" go down and
// up again while it runs (the first of them at the front panel's timing, all four at the
// shorter one). Ans is 1, so 4 shows that every key acted, in the order typed.
TEST_P(CalculatorKeyQueue, KeysTypedDuringACalculationActAfterIt) {
    const std::string keys = Repeated("sqrt", 97) + "2 = + 1 x 3 =";
    EXPECT_EQ(DigitLine(RunKeysTimed(keys, GetParam()).display), "4");
}

INSTANTIATE_TEST_SUITE_P(Timings, CalculatorKeyQueue,
                         ::testing::Values(KeyTiming{210000, 20000}, KeyTiming{50000, 50000}));

// Two seconds down are some 200 looks at the keys: the key still acts once.
TEST(CalculatorKeyHold, AKeyHeldLongActsOnce) {
    EXPECT_EQ(DigitLine(RunKeysTimed("7 =", {2 * kOneSecond, 210000}).display), "7");
}

// Key indices of the tool's --key option.
constexpr int kKey1 = 23;
constexpr int kKey5 = 19;
constexpr int kKeyEquals = 7;

// "--key K@P+H": key K down before pass P for H passes.
std::string Press(int key, std::uint64_t pass, std::uint64_t hold) {
    return " --key " + std::to_string(key) + "@" + std::to_string(pass) + "+" +
           std::to_string(hold);
}

// A key pressed and released while another is held acts once, and the held key, showing again
// when the other is up, does not act a second time.
TEST(CalculatorKeyHold, AKeyPressedOverAHeldKeyActsOnceAndSoDoesTheHeldKey) {
    const std::string equals = Press(kKeyEquals, 1500000, 200000) + " --max-passes 3000000";
    const CalculatorRun over =
        RunCalculatorTool(Press(kKey5, 100000, 1000000) + Press(kKey1, 400000, 200000) + equals);
    EXPECT_EQ(DigitLine(over.display), "51");
    const CalculatorRun twice =
        RunCalculatorTool(Press(kKey1, 100000, 1000000) + Press(kKey5, 400000, 200000) +
                          Press(kKey5, 800000, 200000) + equals);
    EXPECT_EQ(DigitLine(twice.display), "155");
}

} // namespace
} // namespace tq580::test
