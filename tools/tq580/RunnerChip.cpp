/*
 * Builds the engine in a fixed order (configure, family code, key limit, init, image load, reset)
 * and keeps the image, so that Reload can repeat the last three steps on the same engine.
 */
#include "RunnerChip.h"

#include "keypad/Keypad.h"

namespace tq580::tool {

RunnerChip::RunnerChip(const RunOptions& options, std::vector<std::uint16_t> image)
    : engine_(std::make_unique<CEmuEngine>()), image_(std::move(image)) {
    engine_->ConfigureEngine(options.model, options.banks, options.lcdBanks,
                             CEmuEngine::kFrontPanelLcdColumns);
    engine_->SetFamilyCode(options.family);
    engine_->SetKeyLimit(kMatrixKeyCount); // keys come from the keypad's captions
    engine_->InitEngine(0);
    engine_->LoadImage(image_);
    engine_->ResetChip(0);
}

void RunnerChip::Reload() {
    engine_->InitEngine(0);
    engine_->LoadImage(image_);
    engine_->ResetChip(0);
}

} // namespace tq580::tool
