// The two ways `tq580 run` drives the chip.
#pragma once

#include "DisplaySampler.h"
#include "InstructionTrace.h"
#include "RunOptions.h"
#include "RunnerChip.h"
#include "StateDump.h"

namespace tq580::tool {

// The deterministic schedule, on the calling thread: passes of the worker loop counted from 1,
// the peripheral service on every K-th check, HALT without its pause, key events before the
// passes they name, and a jump over the passes a stopped chip would sleep through. `trace` may
// be null. With a `sampler` (may be null) the display is taken at every refresh; skipped idle
// passes then stop where a refresh ends.
RunOutcome RunDeterministic(RunnerChip& chip, const RunOptions& options, InstructionTrace* trace,
                            DisplaySampler* sampler = nullptr);

// Real time: the engine's worker thread runs paced for options.seconds while this thread
// presses the keys at the times their passes stand for.
RunOutcome RunPaced(RunnerChip& chip, const RunOptions& options);

} // namespace tq580::tool
