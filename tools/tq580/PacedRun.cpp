// Real time, as the front panel runs the chip: the engine's own worker thread, paced (at a speed
// factor), with HALT's pause, while this thread presses keys at the times their passes stand
// for and restarts the engine for "on".

#include "KeyEvents.h"
#include "Runs.h"

#include <chrono>
#include <limits>
#include <thread>

namespace tq580::tool {
namespace {

using Clock = std::chrono::steady_clock;

// The paced chip: 66001 passes per 15.625 ms.
constexpr double kPassesPerSecond = 4224064.0;
constexpr auto kRestartPause = std::chrono::milliseconds(200);

Clock::duration TimeOfPass(std::uint64_t pass, int speed) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(pass - 1) / (kPassesPerSecond * speed)));
}

void WaitForWorker(const CEmuEngine& engine) {
    while (!engine.IsWorkerIdle()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

RunOutcome RunPaced(RunnerChip& chip, const RunOptions& options) {
    CEmuEngine& engine = chip.Engine();
    const std::vector<KeyEvent> events =
        ScheduleKeyEvents(options.presses, std::numeric_limits<std::uint64_t>::max());
    FrontPanelKeys keys(engine, options.presses, [&] {
        engine.StopEngine();
        WaitForWorker(engine);
        engine.ResetChip(0);
        std::this_thread::sleep_for(kRestartPause);
        chip.Reload();
        engine.StartEngine();
    });

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(options.seconds));
    engine.SetSpeed(options.speed);
    engine.StartEngine();
    for (const KeyEvent& event : events) { // none at unlimited speed
        const Clock::time_point at = start + TimeOfPass(event.pass, options.speed);
        if (at >= end) {
            break;
        }
        std::this_thread::sleep_until(at);
        keys.Apply(event);
    }
    std::this_thread::sleep_until(end);

    // A worker that is gone before it was asked to stop ended on its own.
    RunOutcome outcome{0, "time"};
    if (engine.IsWorkerIdle()) {
        outcome.end = engine.Chip().HasExecutor() ? "invalid" : "noexec";
    }
    engine.StopEngine();
    WaitForWorker(engine);
    outcome.passes = engine.Passes();
    return outcome;
}

} // namespace tq580::tool
