// `tq580 run --record`: the recording of the demo calculator's "1 + 2 =" against the display
// taken independently, refresh by refresh, in a run of the engine in this process; and the
// option's refusals and file handling.
#include "display/DisplayPicture.h"
#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "keypad/Keypad.h"
#include "recording/GifDecode.h"
#include "tool/ToolTestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <regex>

namespace tq580::test {
namespace {

constexpr std::uint64_t kHold = 200000; // the tool's default hold and gap
constexpr std::uint64_t kPasses = 6000000;
const char kKeys[] = "1 + 2 =";

// 4224064 passes a second: refresh j (from 1) ends at pass j × 42240.64, rounded down.
std::uint64_t RefreshEnd(std::uint64_t j) {
    // The first refresh ends at pass 42240, and the second at 8448128 / 100 = 84481.
    return j * 4224064 / 100;
}

// The whole LCD buffer is read from the start, turned into lit segments and drawn, the same
// rendering the recording is compared against.
RgbPicture Picture(const CEmuEngine& engine) {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout{};
    engine.ReadLcd(0, readout);
    return RenderDisplayPicture(LitSegments(readout));
}

// The display at the end of every refresh of a run of `end` passes, pass by pass with no idle
// pass skipped, the keys pressed and released as the front panel does.
std::vector<RgbPicture> SampleRefreshes(std::vector<std::uint16_t> image, std::uint64_t end) {
    CEmuEngine engine;
    // The engine is set up and reset here, and the test then drives it pass by pass through
    // RunPassNoWait.
    engine.ConfigureEngine("RK7030", 16, 1, CEmuEngine::kFrontPanelLcdColumns);
    engine.SetFamilyCode(3);
    engine.InitEngine(0);
    engine.LoadImage(image);
    engine.ResetChip(0);
    engine.SkipHaltPause();
    engine.BeginManualRun();

    struct Event {
        std::uint64_t pass;
        int key;
        bool down;
    };
    std::vector<Event> events;
    // Each key is held for kHold passes with a gap of kHold after it: "1" goes down at pass 200001
    // and up at 400001, "+" goes down at 600001, and "=" goes up at 1600001.
    std::uint64_t at = 1 + kHold;
    for (const char* caption : {"1", "+", "2", "="}) {
        const int key = *KeyByCaption(caption);
        events.push_back({at, key, true});
        events.push_back({at + kHold, key, false});
        at += 2 * kHold;
    }
    std::vector<bool> pressed(kKeyCount, false);
    std::vector<RgbPicture> samples;
    std::size_t next = 0;
    std::uint64_t refresh = 1;
    for (std::uint64_t pass = 1; pass <= end; ++pass) {
        // Every event due at this pass is applied before the pass runs.
        for (; next < events.size() && events[next].pass == pass; ++next) {
            const Event& e = events[next];
            const KeyRow& row = Keypad()[static_cast<std::size_t>(e.key)].row;
            if (e.down) {
                // A press first wakes the core and reaches the keypad only if the chip is not
                // stopped. The key is remembered so that a release goes only to a key that was
                // actually pressed.
                engine.WakeCore();
                if (engine.GetRunState() != RunState::Stop) {
                    engine.PressKey(row.regA, row.bitA, row.regB, row.bitB, 0);
                    pressed[static_cast<std::size_t>(e.key)] = true;
                }
            } else if (pressed[static_cast<std::size_t>(e.key)]) {
                engine.ReleaseKey(row.regA, row.bitA, row.regB, row.bitB);
            }
        }
        engine.RunPassNoWait();
        // A sample is taken after the pass on which a refresh ends.
        if (pass == RefreshEnd(refresh)) {
            samples.push_back(Picture(engine));
            ++refresh;
        }
    }
    // One more sample is taken when the run ended part way through a refresh, or before the first
    // refresh ended. End 42241 gives a sample at 42240 and then this one; end 0 gives only this
    // one.
    if (samples.empty() || RefreshEnd(refresh - 1) < end) {
        samples.push_back(Picture(engine)); // the refresh in which the run ended
    }
    return samples;
}

class RecordRun : public ToolFixture {};

TEST_F(RecordRun, OnePlusTwoRecordsEveryDisplayChange) {
    const std::string image = TQ580_DEMO_DIR "/ZR907.sim";
    // The tool reports the pass it stopped at as "at pass N", and N is the length of the
    // in-process run.
    const std::string out = ToolOk("run '" + image + "' --keys \"" + kKeys + "\" --max-passes " +
                                   std::to_string(kPasses) + " --record one.gif");
    std::smatch end;
    ASSERT_TRUE(std::regex_search(out, end, std::regex("at pass ([0-9]+)"))) << out;
    const std::uint64_t passes = std::stoull(end[1]);
    EXPECT_TRUE(TemporaryFiles().empty());

    const DecodedGif gif = DecodeGif(Read(Path("one.gif")));
    ASSERT_TRUE(gif.ok);
    EXPECT_TRUE(gif.loops);

    const std::optional<std::vector<std::uint16_t>> words = ReadImageFile(image);
    ASSERT_TRUE(words);
    const std::vector<RgbPicture> samples = SampleRefreshes(*words, passes);
    std::vector<RgbPicture> changes;
    // Runs of equal samples collapse to one, so each entry is a change of display and must match
    // one GIF frame.
    for (const RgbPicture& sample : samples) {
        if (changes.empty() || changes.back() != sample) {
            changes.push_back(sample);
        }
    }
    ASSERT_GE(changes.size(), 4u) << "the digits 1, 2 and 3 at least";
    ASSERT_EQ(gif.frames.size(), changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_TRUE(gif.frames[i].picture == changes[i]) << "frame " << i;
    }
    // Each sampled refresh adds one hundredth of a second in total to the frames' delays.
    EXPECT_EQ(static_cast<std::size_t>(gif.TotalDelay()), samples.size());
    // The run's length in refreshes: up to the first that ends at its last pass or later.
    std::uint64_t refreshes = 1;
    // With 42241 passes, refresh 1 ends at 42240, which is less, so refresh 2 is the last and the
    // count is 2.
    while (RefreshEnd(refreshes) < passes) {
        ++refreshes;
    }
    EXPECT_EQ(static_cast<std::uint64_t>(gif.TotalDelay()), refreshes);

    // The last frame is the end state's display, as --dump-json leaves it.
    const std::string dump = ToolOk("run '" + image + "' --keys \"" + kKeys + "\" --max-passes " +
                                    std::to_string(kPasses) + " --lcd-text");
    // The text display at the end of "1 + 2 =" must show the result 3.
    EXPECT_NE(dump.find("3"), std::string::npos) << dump;
    EXPECT_TRUE(gif.frames.back().picture == samples.back());
}

// A one-line loop never lights the display, so each run gives a single blank frame. Runs of 0, 1
// and 42240 passes fit in one refresh, while 42241 passes reach into a second.
TEST_F(RecordRun, ShortRunsRecordTheirEndState) {
    WriteFirmware("loop.bin", "start: jmp start\n");
    for (const char* passes : {"0", "1", "42240", "42241"}) {
        ToolOk(std::string("run loop.bin --max-passes ") + passes + " --record r.gif");
        const DecodedGif gif = DecodeGif(Read(Path("r.gif")));
        ASSERT_TRUE(gif.ok) << passes;
        ASSERT_EQ(gif.frames.size(), 1u) << passes;
        EXPECT_TRUE(gif.frames[0].picture == RenderDisplayPicture({})) << passes;
        EXPECT_EQ(gif.TotalDelay(), std::string(passes) == "42241" ? 2 : 1) << passes;
    }
}

// name becomes the parameterised test's suffix, and message need only appear somewhere in standard
// error.
struct RefusalCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* message;
};

class RecordRefusals : public ToolFixture, public ::testing::WithParamInterface<RefusalCase> {};

// Each refusal must give its exit code and wording, and leave neither the GIF nor a temporary
// file.
TEST_P(RecordRefusals, NothingWritten) {
    WriteFirmware("loop.bin", "start: jmp start\n");
    const ToolResult result = Tool(GetParam().arguments);
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path("r.gif")));
    EXPECT_TRUE(TemporaryFiles().empty());
}

// The option errors exit with 2. The missing folder is found only when the file is written, and it
// exits with 1.
INSTANTIATE_TEST_SUITE_P(
    Tool, RecordRefusals,
    ::testing::Values(
        RefusalCase{"paced", "run loop.bin --paced --seconds 0.1 --record r.gif", 2,
                    "--record needs the deterministic schedule, not --paced"},
        RefusalCase{"standard_output", "run loop.bin --record -", 2,
                    "--record takes a file name, not '-'"},
        RefusalCase{"no_value", "run loop.bin --record", 2, "option '--record' needs a value"},
        RefusalCase{"same_as_dump", "run loop.bin --record r.gif --dump-json r.gif", 2, "r.gif"},
        RefusalCase{"missing_folder", "run loop.bin --record nodir/r.gif", 1,
                    "the folder 'nodir' does not exist"}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tq580::test
