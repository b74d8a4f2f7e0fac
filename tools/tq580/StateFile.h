// The chip snapshot files of `tq580 run`: --load-state puts a saved chip into the engine before
// the run, --save-state writes the chip after it.
#pragma once

#include "engine/CEmuEngine.h"

#include <string>

namespace tq580::tool {

// Reads the snapshot at `path` into the engine (its model selected, its image loaded and reset,
// no pass run). Returns the problem, one line naming the file, or empty.
std::string LoadStateFile(const std::string& path, CEmuEngine& engine);

} // namespace tq580::tool
