// The firmware image loader on arbitrary files, into an engine set up as the front panel sets it
// up; then a chip reset and a short run, so that whatever the image holds is also executed.

#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace {

// Enough passes to leave the reset code of most images; an input costs about as much again
// for selecting the model.
constexpr int kPassesPerInput = 1000;

tq580::CEmuEngine& Engine() {
    // The engine holds the whole chip: one for the process, prepared again for every input as
    // the front panel prepares it for a start.
    static const std::unique_ptr<tq580::CEmuEngine> engine = [] {
        auto created = std::make_unique<tq580::CEmuEngine>();
        created->ConfigureEngine(
            tq580::CEmuEngine::kFrontPanelModel, tq580::CEmuEngine::kFrontPanelBanks,
            tq580::CEmuEngine::kFrontPanelLcdBanks, tq580::CEmuEngine::kFrontPanelLcdColumns);
        created->SetPaced(false);
        return created;
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    tq580::Scramble(file);
    std::vector<std::uint16_t> words = tq580::WordsFromBytes(file);

    tq580::CEmuEngine& engine = Engine();
    engine.InitEngine(0);
    engine.LoadImage(words);
    engine.ResetChip(0);
    engine.BeginManualRun();
    // The run ends early where a worker would wait for a key: in the stop state.
    for (int pass = 0; pass < kPassesPerInput && engine.GetRunState() != tq580::RunState::Stop; ++pass) {
        if (engine.RunPass() == 0) {
            break;
        }
    }
    engine.StopEngine();
    return 0;
}
