// The saved window state's parser on arbitrary files: no read past the end, only values in
// range come out, and what comes out is written back to the same fields.

#include "frontend/state/StateFile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader hands over at most the file's first 1024 bytes.
    const std::vector<std::uint8_t> file(data, data + std::min(size, tq580::kStateFileBytes));
    const std::optional<tq580::WindowState> state =
        tq580::DecodeStateFile(std::span(file.data(), file.size()));
    if (!state) {
        return 0;
    }
    Require(file.size() >= tq580::kStateFieldBytes);
    Require(state->color >= 0 && state->color < tq580::kColorCount);
    Require(state->zoomIndex >= 0 && state->zoomIndex < tq580::kZoomStepCount);
    Require(state->faceWidth > 0);
    const double zoom = tq580::ZoomFromFaceWidth(state->faceWidth);
    Require(zoom > 0.0);

    const tq580::StateFileBytes written = tq580::EncodeStateFile(*state);
    const std::optional<tq580::WindowState> again = tq580::DecodeStateFile(written);
    Require(again.has_value());
    Require(again->faceWidth == state->faceWidth && again->faceHeight == state->faceHeight &&
            again->copyFrame == state->copyFrame && again->color == state->color &&
            again->zoomIndex == state->zoomIndex);
    for (std::size_t i = tq580::kStateFieldBytes; i < written.size(); ++i) {
        Require(written[i] == 0);
    }
    return 0;
}
