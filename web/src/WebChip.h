// The calculator for a page: the engine set up as the window sets it up, driven pass by pass on
// the caller's thread. A browser gives a page one thread and its own frame clock, so nothing
// here waits or reads the host's time: the page asks for a number of passes, or for a span of
// the chip's time, and the chip runs them as the command-line runner does.
//
// Time counts in passes from the load. A halted chip takes its idle passes at once; a stopped
// chip (waiting for a key) sleeps through the rest of a run, and the next key wakes it.
#pragma once

#include "display/LcdSegmentTable.h"
#include "engine/CEmuEngine.h"
#include "engine/FirmwareCheck.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq580::web {

class WebChip {
public:
    // What a run ended with.
    static constexpr int kRunEnded = 0;   // an invalid instruction: the chip runs no more
    static constexpr int kRunDone = 1;    // every pass asked for has run
    static constexpr int kRunStopped = 2; // the chip is stopped and slept through the rest

    // The front panel holds a key at least 50 ms, so that the firmware's debouncing sees it; in
    // the chip's time that is the command-line runner's default hold.
    static constexpr std::uint64_t kDefaultMinimumHold = 200'000;

    WebChip();

    // Descrambles the image file's bytes (unless `scrambled` is false), selects the front
    // panel's model, loads the image and resets the chip. Returns the image's word count, or 0
    // for an image without a single word (the chip is then left as it was).
    std::size_t LoadImage(std::span<const std::uint8_t> fileBytes, bool scrambled);
    // What makes the image loaded last look like no firmware (its kind None when nothing
    // does). The chip runs it all the same, as the window runs any image it reads.
    const FirmwareDoubt& ImageDoubt() const { return doubt_; }

    // The "on" key: release the key held (at the end of its hold), stop, reset, reload the
    // image as it was loaded, reset, and run again.
    void Restart();

    // Runs up to `count` passes; the chip's time moves on by `count` passes unless it ended.
    int RunPasses(std::uint64_t count);
    // Runs the passes of `milliseconds` of the chip's time at its paced rate; the fractions of
    // a pass carry over to the next call, so that many short spans add up exactly. A span is
    // at most a day.
    static constexpr double kLongestSpanMs = 86'400'000.0;
    int RunMilliseconds(double milliseconds);
    static double PassesPerSecond();
    std::uint64_t Passes() const { return pass_; }

    // A press applies before the next pass. A key other than "on" stays pressed until
    // ReleaseKey, and at least the minimum hold; "on" restarts the chip. A stopped chip only
    // wakes: its key never reaches the matrix. One key is held at a time: a press completes the
    // release of the key before, running the chip to the end of its hold if need be.
    void PressKey(int key);
    void ReleaseKey(int key);
    void SetMinimumHold(std::uint64_t passes) { minimumHold_ = passes; }
    // The key held in the matrix, or -1.
    int HeldKey() const { return held_ ? held_->key : -1; }

    RunState State() const { return engine_->GetRunState(); }
    std::uint32_t ProgramCounter() const { return engine_->Chip().GetPC(); }

    // The display as the window reads it every 10 ms: the LCD readout of bank 0, the 600
    // segments it lights (index row × 60 + column, 1 lit), and the display as text.
    const std::array<std::uint32_t, CEmuEngine::kLcdBufferWords>& LcdReadout();
    std::bitset<kLcdSegments> LitSegments();
    std::string DisplayText();

private:
    struct Held {
        int key;
        std::uint64_t releaseDue;               // the first pass before which it may go
        std::optional<std::uint64_t> releaseAt; // asked for: before this pass
    };

    void FinishRelease();
    void ApplyRelease();
    std::uint64_t IdlePassesAllowed(std::uint64_t end) const;

    std::unique_ptr<CEmuEngine> engine_;
    // LoadImage clears configuration words in the buffer it is given; the restart reloads the
    // image as it was left, as the window does.
    std::vector<std::uint16_t> image_;
    FirmwareDoubt doubt_;
    std::uint64_t pass_ = 0;
    std::uint64_t spanNs_ = 0;     // the spans of RunMilliseconds since the load
    std::uint64_t spanPasses_ = 0; // the passes they stand for, run
    std::uint64_t minimumHold_ = kDefaultMinimumHold;
    std::optional<Held> held_;
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout_{};
};

} // namespace tq580::web
