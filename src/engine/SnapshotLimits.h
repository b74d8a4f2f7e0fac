// What a chip snapshot may hold on the chip it is loaded into: the checks that depend on the
// selected model, made once the snapshot's identity matches the engine's (Snapshot.cpp). The
// section readers have checked the fields whose range is the same on every model.
#pragma once

#include "engine/Snapshot.h"
#include "engine/SnapshotState.h"

namespace tq580 {

class CCpu;

// Every count and cell of `snapshot` against what `chip`'s model can reach: register, window,
// common and banked RAM cells within their widths (none for a cell the model lacks), the timer
// counters, the repeat start, and the pressed keys, held keys and posted releases (keys of the
// model's matrix, each once, no more than the matrix has nor than `keyLimit` when it is above 0).
// `chip` is the engine's chip, whose model, bank count and common RAM size the snapshot's
// identity equals.
SnapshotProblem CheckSnapshotLimits(const ChipSnapshot& snapshot, const CCpu& chip, int keyLimit);

} // namespace tq580
