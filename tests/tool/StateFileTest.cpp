// tq580 run --save-state and --load-state: a run cut in two at a snapshot ends in the same
// state as the run in one piece; a snapshot of another chip is refused.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

#include <regex>
#include <string>

namespace tq580 {
namespace {

using test::DumpField;

class ToolState : public test::ToolFixture {};

// A dump without its pass count: the continued run counts its passes from the load.
std::string WithoutPasses(const std::string& dump) {
    // Every pass count becomes "_", so two dumps compare equal apart from it: "passes": 1500 and
    // "passes": 3000 both read "passes": _.
    return std::regex_replace(dump, std::regex("\"passes\": [0-9]+"), "\"passes\": _");
}

TEST_F(ToolState, RunContinuedFromASnapshotEndsAsTheRunInOnePiece) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    struct Split {
        const char* what;
        const char* whole;
        const char* first;
        const char* second;
    };
    // Each split divides the whole run's passes, 1500 + 1500 = 3000 and 600 + 1900 = 2500. In the
    // first split, the key at 1900 in the whole run is given at 1900 - 1500 = 400 in the second
    // part, because key times count from the load. In the second, key 13 is held from 100 to 500,
    // before the cut at 600, so the second part needs no key and passes no --service-every.
    const Split splits[] = {
        {"chip time", "--key 23@500+200 --key 18@1900+300 --max-passes 3000",
         "--key 23@500+200 --max-passes 1500", "--key 18@400+300 --max-passes 1500"},
        {"every 7th check", "--service-every 7 --key 13@100+400 --max-passes 2500",
         "--service-every 7 --key 13@100+400 --max-passes 600", "--max-passes 1900"},
    };
    for (const Split& s : splits) {
        SCOPED_TRACE(s.what);
        const std::string whole = ToolOk(std::string("run keys.sim --dump-json - ") + s.whole);
        ToolOk(std::string("run keys.sim --save-state cut.snap ") + s.first);
        const std::string continued =
            ToolOk(std::string("run keys.sim --load-state cut.snap --dump-json - ") + s.second);
        // Apart from the pass count, the continued run must end in the whole run's state.
        EXPECT_EQ(WithoutPasses(continued), WithoutPasses(whole));
        // The continued dump counts only the passes since the load, so it shows fewer.
        EXPECT_LT(DumpField(continued, "passes"), DumpField(whole, "passes"));
        // The whole run must have shown the keys on the LCD.
        EXPECT_NE(whole.find("\"lcdRam\": [["), std::string::npos) << "the keys were shown";
    }
}

TEST_F(ToolState, SnapshotOfAnotherChipIsRefusedAndNothingWritten) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    WriteFirmware("other.sim", test::kSumAndStop);
    // The snapshot is taken with the default settings; the messages below name what it holds:
    // model RK7030, family 3, 16 RAM banks and 1 LCD bank.
    ToolOk("run keys.sim --max-passes 100 --save-state s.snap");
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"run keys.sim --model RK7021 --load-state s.snap", "model \"RK7030\""},
        {"run keys.sim --family 1 --load-state s.snap", "family 3"},
        {"run keys.sim --banks 8 --load-state s.snap",
         "RAM banks (16) differ from the engine's (8)"},
        {"run keys.sim --lcd-banks 2 --load-state s.snap",
         "LCD banks (1) differ from the engine's (2)"},
        {"run other.sim --load-state s.snap", "another firmware image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ToolResult run =
            Tool(std::string(c.arguments) + " --dump-json d.json --save-state t.snap");
        EXPECT_EQ(run.exitCode, 1);
        // The message names the snapshot first, then the field that differs.
        EXPECT_NE(run.err.find("cannot load state 's.snap': "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(Path("d.json")));
        EXPECT_FALSE(std::filesystem::exists(Path("t.snap")));
    }
}

} // namespace
} // namespace tq580
