// The chip snapshot reader on arbitrary files, into an engine set up as `tq580 run` sets up a
// raw image of 64 zero words. Each input is tried as it is and once more with its checksum made
// right, so that the mutations also reach the fields behind it. A file that decodes encodes to
// the same bytes; one that loads is run for a while, so that whatever state it holds is also
// executed.

#include "engine/ByteStream.h"
#include "engine/CEmuEngine.h"
#include "engine/Snapshot.h"
#include "engine/SnapshotFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kPassesPerLoad = 500;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

tq580::CEmuEngine& Engine() {
    static const std::unique_ptr<tq580::CEmuEngine> engine = [] {
        auto created = std::make_unique<tq580::CEmuEngine>();
        created->ConfigureEngine(
            tq580::CEmuEngine::kFrontPanelModel, tq580::CEmuEngine::kFrontPanelBanks,
            tq580::CEmuEngine::kFrontPanelLcdBanks, tq580::CEmuEngine::kFrontPanelLcdColumns);
        created->SkipHaltPause();
        return created;
    }();
    return *engine;
}

void TryFile(std::span<const std::uint8_t> file) {
    const tq580::DecodedSnapshot decoded = tq580::DecodeSnapshot(file);
    if (!decoded.problem) {
        const std::vector<std::uint8_t> again = tq580::EncodeSnapshot(decoded.snapshot);
        Require(std::equal(again.begin(), again.end(), file.begin(), file.end()));
    } else {
        Require(!decoded.problem.message.empty());
    }

    tq580::CEmuEngine& engine = Engine();
    engine.InitEngine(0);
    std::vector<std::uint16_t> image(64, 0);
    engine.LoadImage(image);
    engine.ResetChip(0);
    engine.BeginManualRun();
    const tq580::SnapshotProblem problem = tq580::LoadSnapshot(engine, file);
    Require(problem.error == decoded.problem.error || !decoded.problem);
    if (problem) {
        return;
    }
    for (int pass = 0; pass < kPassesPerLoad; ++pass) {
        if (engine.RunPassNoWait() != tq580::CEmuEngine::kPassDone) {
            break;
        }
    }
    engine.StopEngine();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    TryFile(file);
    if (file.size() >= 8) {
        tq580::Fnv1a64 hash;
        hash.Add(std::span(file).first(file.size() - 8));
        for (std::size_t i = 0; i < 8; ++i) {
            file[file.size() - 8 + i] = static_cast<std::uint8_t>(hash.Value() >> (8 * i));
        }
        TryFile(file);
    }
    return 0;
}
