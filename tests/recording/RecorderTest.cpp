// The frames of a recording and their GIF encoding, without a chip: pictures in, a decoded
// animation out.
#include "recording/DisplayRecorder.h"
#include "recording/GifAnimation.h"
#include "recording/GifDecode.h"
#include "recording/RefreshFrames.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tq580::test {
namespace {

// A 3 × 2 picture whose pixels all have one grey level: a picture told apart by `level`.
RgbPicture Grey(int level) {
    // Multiplying by 0x010101 copies the level into each of the three colour bytes, so level 5
    // gives 0x050505 and equal levels give equal pictures.
    const auto v = static_cast<std::uint32_t>(level) * 0x010101u;
    // Six pixels fill the 3 × 2 picture row by row.
    return {3, 2, std::vector<std::uint32_t>(6, v)};
}

// Copies the encoder's bytes into a string, the form DecodeGif takes here.
std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// One table row: the name becomes the instance's suffix, `refreshes` is fed to Add in order, and
// `frames` lists what must come out, in order.
struct FramesCase {
    const char* name;
    std::vector<int> refreshes;                        // a grey level per refresh
    std::vector<std::pair<int, std::uint32_t>> frames; // level and refreshes per frame
};

class RefreshFramesTable : public ::testing::TestWithParam<FramesCase> {};

// Add returns a frame only once a different picture arrives, and Finish hands over the one still
// held. For "changes", 1,1,2,3,3,3 yields (1,2) when 2 arrives, (2,1) when the first 3 arrives,
// and (3,3) from Finish.
TEST_P(RefreshFramesTable, MergesUnchangedRefreshes) {
    RefreshFrames frames;
    std::vector<TimedFrame> out;
    for (const int level : GetParam().refreshes) {
        if (std::optional<TimedFrame> done = frames.Add(Grey(level))) {
            out.push_back(*done);
        }
    }
    // With no refreshes at all ("none"), nothing is held and Finish yields nothing.
    if (std::optional<TimedFrame> last = frames.Finish()) {
        out.push_back(*last);
    }
    ASSERT_EQ(out.size(), GetParam().frames.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].picture, Grey(GetParam().frames[i].first)) << "frame " << i;
        EXPECT_EQ(out[i].refreshes, GetParam().frames[i].second) << "frame " << i;
    }
    // Refreshes counts every Add, whether or not it was merged into a frame.
    EXPECT_EQ(frames.Refreshes(), GetParam().refreshes.size());
    EXPECT_FALSE(frames.Finish()) << "finished twice";
}

// "back_again" shows that only consecutive equal pictures merge: level 1 returning after 2 starts
// a new frame.
INSTANTIATE_TEST_SUITE_P(
    Recording, RefreshFramesTable,
    ::testing::Values(FramesCase{"none", {}, {}}, FramesCase{"one", {5}, {{5, 1}}},
                      FramesCase{"unchanged", {5, 5, 5, 5}, {{5, 4}}},
                      FramesCase{"changes", {1, 1, 2, 3, 3, 3}, {{1, 2}, {2, 1}, {3, 3}}},
                      FramesCase{"back_again", {1, 2, 1, 1}, {{1, 1}, {2, 1}, {1, 2}}}),
    [](const auto& row) { return std::string(row.param.name); });

// A frame stops growing at kMaxFrameRefreshes: the refresh after the cap starts a new frame, so
// kMaxFrameRefreshes + 3 equal refreshes give one full frame from Add and a frame of 3 from
// Finish.
TEST(RefreshFrames, PictureHeldPastTheLongestDelaySplitsIntoFrames) {
    RefreshFrames frames;
    std::vector<std::uint32_t> lengths;
    for (std::uint32_t i = 0; i < kMaxFrameRefreshes + 3; ++i) {
        if (std::optional<TimedFrame> done = frames.Add(Grey(7))) {
            lengths.push_back(done->refreshes);
        }
    }
    // Finish is dereferenced without a check because three refreshes are still held.
    lengths.push_back(frames.Finish()->refreshes);
    EXPECT_EQ(lengths, (std::vector<std::uint32_t>{kMaxFrameRefreshes, 3}));
}

// 65535 is the largest delay a GIF's 16-bit field holds; the mixed frame checks that differing
// pixels within one frame survive the round trip.
TEST(GifAnimation, DecodesToTheFramesTheirDelaysAndALoop) {
    GifAnimation animation;
    RgbPicture mixed = Grey(255);
    mixed.pixels[1] = 0x123456;
    mixed.pixels[4] = 0x000000;
    ASSERT_TRUE(animation.AddFrame(Grey(255), 3));
    ASSERT_TRUE(animation.AddFrame(mixed, 1));
    ASSERT_TRUE(animation.AddFrame(Grey(0), 65535));
    const DecodedGif gif = DecodeGif(AsString(animation.Finish()));
    ASSERT_TRUE(gif.ok);
    EXPECT_TRUE(gif.loops);
    EXPECT_EQ(gif.width, 3);
    EXPECT_EQ(gif.height, 2);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].picture, Grey(255));
    EXPECT_EQ(gif.frames[1].picture, mixed);
    EXPECT_EQ(gif.frames[2].picture, Grey(0));
    EXPECT_EQ(gif.frames[0].delay, 3);
    EXPECT_EQ(gif.frames[1].delay, 1);
    EXPECT_EQ(gif.frames[2].delay, 65535);
}

// The second frame is 2 wide and 3 tall on a 3 × 2 canvas: its third row is cut, and the missing
// third column is filled with white.
TEST(GifAnimation, FrameOfAnotherSizeIsCutOrPaddedWhite) {
    GifAnimation animation;
    ASSERT_TRUE(animation.AddFrame(Grey(0), 1));
    ASSERT_TRUE(animation.AddFrame({2, 3, std::vector<std::uint32_t>(6, 0x404040)}, 1));
    const DecodedGif gif = DecodeGif(AsString(animation.Finish()));
    ASSERT_EQ(gif.frames.size(), 2u);
    const RgbPicture expected{3, 2, {0x404040, 0x404040, 0xFFFFFF, 0x404040, 0x404040, 0xFFFFFF}};
    EXPECT_EQ(gif.frames[1].picture, expected);
}

// 300 distinct colours exceed a 256-entry palette. The mask 0xE0E0C0 keeps 3 bits of red, 3 of
// green and 2 of blue, at most 8 × 8 × 4 = 256 colours.
TEST(GifAnimation, MoreThan256ColoursAreReduced) {
    RgbPicture rich{300, 1, {}};
    for (std::uint32_t i = 0; i < 300; ++i) {
        rich.pixels.push_back(i * 0x010203u);
    }
    GifAnimation animation;
    ASSERT_TRUE(animation.AddFrame(rich, 1));
    const DecodedGif gif = DecodeGif(AsString(animation.Finish()));
    ASSERT_EQ(gif.frames.size(), 1u);
    for (int x = 0; x < rich.width; ++x) {
        EXPECT_EQ(gif.frames[0].picture.At(x, 0), rich.At(x, 0) & 0xE0E0C0u) << x;
    }
}

// Finish with no frame gives no bytes at all. An empty picture is refused, and after that refusal
// even a valid frame is refused.
TEST(GifAnimation, NothingToEncode) {
    EXPECT_TRUE(GifAnimation().Finish().empty()) << "no frame";
    GifAnimation empty;
    EXPECT_FALSE(empty.AddFrame(RgbPicture{}, 1));
    EXPECT_FALSE(empty.AddFrame(Grey(1), 1)) << "unusable after a failure";
    EXPECT_TRUE(empty.Finish().empty());
}

// 9,9,9,4,4,9 makes frames (9,3), (4,2) and (9,1). FrameCount already counts the last frame before
// Finish, and the delays sum to one unit per refresh: 3 + 2 + 1 = 6.
TEST(DisplayRecorder, DelaysAddUpToTheRefreshes) {
    DisplayRecorder recorder;
    for (const int level : {9, 9, 9, 4, 4, 9}) {
        recorder.AddRefresh(Grey(level));
    }
    EXPECT_EQ(recorder.FrameCount(), 3);
    EXPECT_EQ(recorder.Refreshes(), 6u);
    const DecodedGif gif = DecodeGif(AsString(recorder.Finish()));
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.TotalDelay(), 6);
    EXPECT_EQ(gif.frames[0].delay, 3);
    EXPECT_EQ(gif.frames[2].picture, Grey(9));
}

} // namespace
} // namespace tq580::test
