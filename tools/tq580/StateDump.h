// The state dump of `tq580 run --dump-json`: the whole chip as one JSON object whose keys come
// in a fixed order and whose values are integers (apart from the model name and the end), so
// that other tools can compare two dumps field by field.
#pragma once

#include "engine/CEmuEngine.h"

#include <cstdint>
#include <string>

namespace tq580::tool {

struct RunOutcome {
    std::uint64_t passes = 0;
    std::string end; // "passes", "stopped", "invalid", "noexec" or "time"
};

std::string FormatStateDump(const CEmuEngine& engine, const RunOutcome& outcome);

} // namespace tq580::tool
