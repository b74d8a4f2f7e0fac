#include "WebChip.h"

#include "display/DisplayText.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"
#include "keypad/Keypad.h"
#include "model/ChipModels.h"
#include "platform/Pacer.h"

#include <algorithm>
#include <cmath>

namespace tq580::web {

WebChip::WebChip() : engine_(std::make_unique<CEmuEngine>()) {}

std::size_t WebChip::LoadImage(std::span<const std::uint8_t> fileBytes, bool scrambled) {
    // As from a file: the loader holds no more than the first kImageMaxWords words.
    std::vector<std::uint8_t> bytes(
        fileBytes.begin(), fileBytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(
                                                   fileBytes.size(), kImageFileReadBytes)));
    if (scrambled) {
        Scramble(bytes);
    }
    std::vector<std::uint16_t> words = WordsFromBytes(bytes);
    if (words.empty()) {
        return 0;
    }
    image_ = std::move(words);
    // A new chip, set up as the window sets up its engine.
    engine_ = std::make_unique<CEmuEngine>();
    engine_->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                             CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    engine_->SetFamilyCode(kFamily3);
    engine_->SetKeyLimit(kMatrixKeyCount);
    engine_->InitEngine(0);
    engine_->LoadImage(image_);
    // Judged as program memory holds it, with the configuration words cleared.
    doubt_ = CheckFirmwareImage(image_);
    engine_->ResetChip(0);
    // HALT's pause would wait on the host's clock; the page paces the chip itself.
    engine_->SkipHaltPause();
    engine_->BeginManualRun();
    pass_ = 0;
    spanNs_ = 0;
    spanPasses_ = 0;
    held_.reset();
    return image_.size();
}

void WebChip::Restart() {
    if (image_.empty()) {
        return; // nothing loaded: nothing runs
    }
    FinishRelease();
    engine_->StopEngine();
    engine_->ResetChip(0);
    engine_->InitEngine(0);
    engine_->LoadImage(image_);
    engine_->ResetChip(0);
    engine_->BeginManualRun(); // as a new worker, with no wake signal left from the stop
}

// The pass loop of the command-line runner's deterministic schedule, with the key events of the
// page in place of a script.
int WebChip::RunPasses(std::uint64_t count) {
    const std::uint64_t end = pass_ + count;
    while (pass_ < end) {
        if (engine_->GetRunState() == RunState::Halt) {
            pass_ += engine_->SkipIdlePasses(IdlePassesAllowed(end));
            if (pass_ == end) {
                break;
            }
        }
        ++pass_;
        if (held_ && held_->releaseAt && *held_->releaseAt <= pass_) {
            ApplyRelease();
        }
        const int result = engine_->RunPassNoWait();
        if (result == CEmuEngine::kPassBlocked) {
            // Nothing but a key wakes the chip: it sleeps through the rest of the span, and the
            // next run goes on with this same pass. A release due meanwhile reaches the matrix
            // before it.
            if (held_ && held_->releaseAt && *held_->releaseAt <= end) {
                ApplyRelease();
            }
            pass_ = end;
            return kRunStopped;
        }
        if (result == CEmuEngine::kPassEnded) {
            return kRunEnded;
        }
    }
    return kRunDone;
}

// Idle passes end before the pass in which a release is due, as before any key event.
std::uint64_t WebChip::IdlePassesAllowed(std::uint64_t end) const {
    std::uint64_t until = end;
    if (held_ && held_->releaseAt) {
        until = std::min(until, std::max<std::uint64_t>(*held_->releaseAt, 1) - 1);
    }
    return until > pass_ ? until - pass_ : 0;
}

double WebChip::PassesPerSecond() {
    return static_cast<double>(CEmuEngine::kPassesPerTick) * 1e9 /
           static_cast<double>(Pacer::kTick.count());
}

// Spans are counted in whole nanoseconds and turned into passes at the pacing rate exactly, so
// that many short spans run as many passes as one long span.
int WebChip::RunMilliseconds(double milliseconds) {
    if (!(milliseconds > 0.0)) {
        return kRunDone;
    }
    spanNs_ +=
        static_cast<std::uint64_t>(std::llround(std::min(milliseconds, kLongestSpanMs) * 1e6));
    const auto due = static_cast<std::uint64_t>(static_cast<unsigned __int128>(spanNs_) *
                                                CEmuEngine::kPassesPerTick /
                                                static_cast<std::uint64_t>(Pacer::kTick.count()));
    const std::uint64_t count = due - spanPasses_;
    spanPasses_ = due;
    return RunPasses(count);
}

void WebChip::PressKey(int key) {
    if (key < 0 || key >= kKeyCount) {
        return;
    }
    FinishRelease();
    engine_->WakeCore();
    if (key == kOnKey) {
        Restart();
        return;
    }
    // A stopped core only wakes and tests its wake-up condition against the ports as they are.
    if (engine_->GetRunState() == RunState::Stop) {
        return;
    }
    const KeyRow& row = Keypad()[static_cast<std::size_t>(key)].row;
    engine_->PressKey(row.regA, row.bitA, row.regB, row.bitB, 0);
    held_ = Held{key, pass_ + 1 + minimumHold_, std::nullopt};
}

void WebChip::ReleaseKey(int key) {
    if (held_ && held_->key == key && !held_->releaseAt) {
        held_->releaseAt = std::max(pass_ + 1, held_->releaseDue);
    }
}

// As the window's click waits out the hold of the key before, so that presses and releases
// reach the chip in order, and no release reaches a restarted chip.
void WebChip::FinishRelease() {
    if (!held_) {
        return;
    }
    const std::uint64_t at = std::max(held_->releaseAt.value_or(0), held_->releaseDue);
    if (at > pass_ + 1) {
        RunPasses(at - pass_ - 1);
    }
    ApplyRelease();
}

void WebChip::ApplyRelease() {
    const KeyRow& row = Keypad()[static_cast<std::size_t>(held_->key)].row;
    engine_->ReleaseKey(row.regA, row.bitA, row.regB, row.bitB);
    held_.reset();
}

const std::array<std::uint32_t, CEmuEngine::kLcdBufferWords>& WebChip::LcdReadout() {
    engine_->ReadLcd(0, readout_);
    return readout_;
}

std::bitset<kLcdSegments> WebChip::LitSegments() {
    return tq580::LitSegments(LcdReadout());
}

// The same text as `tq580 run --lcd-text`.
std::string WebChip::DisplayText() {
    return FormatDisplayText(DecodeDisplay(LitSegments()));
}

} // namespace tq580::web
