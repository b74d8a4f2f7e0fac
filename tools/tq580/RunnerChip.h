// The engine as the runner builds and restarts it: the way the front panel does, with the
// firmware image kept for the reloads of the "on" key.
#pragma once

#include "RunOptions.h"
#include "engine/CEmuEngine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tq580::tool {

class RunnerChip {
public:
    // Construction, ConfigureEngine(model, banks, LCD banks, 60), the family, InitEngine(0),
    // LoadImage and ResetChip(0).
    RunnerChip(const RunOptions& options, std::vector<std::uint16_t> image);

    CEmuEngine& Engine() { return *engine_; }
    const CEmuEngine& Engine() const { return *engine_; }

    // The second half of the "on" key's restart, once no worker runs and the chip was reset:
    // InitEngine(0) (the engine is no longer initialised), the kept image, ResetChip(0).
    void Reload();

private:
    std::unique_ptr<CEmuEngine> engine_;
    // LoadImage clears configuration words in the buffer it is given; like the front panel's
    // kept image, this one is reloaded as it was left.
    std::vector<std::uint16_t> image_;
};

} // namespace tq580::tool
