// The deterministic schedule. A pass is RunPass: the pending release, the pressed keys, then
// RunSlice. RunSlice would wait for the wake signal when the chip is stopped (run state 3) and
// none is pending; nothing on this thread could ever give it, so instead the run jumps to the
// next scheduled press (which gives it) or ends.

#include "KeyEvents.h"
#include "Runs.h"

#include <optional>

namespace tq580::tool {
namespace {

class DeterministicRun {
public:
    DeterministicRun(RunnerChip& chip, const RunOptions& options, InstructionTrace* trace)
        : chip_(chip), engine_(chip.Engine()), options_(options), trace_(trace),
          events_(ScheduleKeyEvents(options.presses, options.maxPasses)),
          keys_(engine_, options.presses, [this] { Restart(); }) {}

    RunOutcome Run() {
        // Both survive every InitEngine: model selection leaves them alone.
        chip_.Cpu().haltPause = nullptr;
        chip_.Cpu().peripheralTick.UseCallCount(options_.serviceEvery);
        engine_.BeginManualRun();

        std::uint64_t pass = 0;
        while (pass < options_.maxPasses) {
            ++pass;
            ApplyEventsUpTo(pass);
            int result = 0;
            if (engine_.GetRunState() == 3 && !engine_.WakePending()) {
                // The worker would take the key events of this pass, then wait.
                TakeKeyEvents();
                const std::optional<std::uint64_t> target = NextPress();
                if (!target) {
                    return {pass, "stopped"};
                }
                pass = *target;
                ApplyEventsUpTo(pass);
                result = Slice(pass, [this] { return engine_.RunSlice(); });
            } else {
                result = Slice(pass, [this] { return engine_.RunPass(); });
            }
            if (result == 0) {
                return {pass, chip_.Cpu().HasExecutor() ? "invalid" : "noexec"};
            }
        }
        return {pass, "passes"};
    }

private:
    template <typename Step>
    int Slice(std::uint64_t pass, Step step) {
        if (trace_ == nullptr) {
            return step();
        }
        trace_->BeforePass(engine_);
        const int result = step();
        trace_->AfterPass(engine_, pass, result == 0 && chip_.Cpu().HasExecutor());
        return result;
    }

    void ApplyEventsUpTo(std::uint64_t pass) {
        while (next_ < events_.size() && events_[next_].pass <= pass) {
            keys_.Apply(events_[next_++]);
        }
    }

    // Releases are no jump targets: they give no wake signal.
    std::optional<std::uint64_t> NextPress() const {
        for (std::size_t i = next_; i < events_.size(); ++i) {
            if (events_[i].down) {
                return events_[i].pass;
            }
        }
        return std::nullopt;
    }

    // The first half of a pass, which the worker does before it finds the chip stopped.
    void TakeKeyEvents() {
        chip_.Cpu().keyStatus.TakeRelease();
        chip_.Cpu().keyStatus.ApplyKeys();
    }

    // The "on" key: stop, reset, reload, reset, and run again.
    void Restart() {
        engine_.StopEngine();
        TakeLeftoverWake();
        engine_.ResetChip(0);
        chip_.Reload();
        engine_.BeginManualRun();
    }

    // StopEngine signals the wake event, and the key's own press signalled it before. A started
    // worker begins with a fresh event, so the restarted chip must not find that signal pending.
    // One stop-state slice of the chip about to be reloaded takes it; the reload then sets every
    // unit up anew, so nothing of that slice remains.
    void TakeLeftoverWake() {
        if (!engine_.WakePending() || !chip_.Cpu().HasExecutor()) {
            return; // without an executor the run ends at its next pass anyway
        }
        chip_.Cpu().SetRunState(3);
        engine_.BeginManualRun();
        engine_.RunSlice();
    }

    RunnerChip& chip_;
    CEmuEngine& engine_;
    const RunOptions& options_;
    InstructionTrace* trace_;
    std::vector<KeyEvent> events_;
    std::size_t next_ = 0;
    FrontPanelKeys keys_;
};

} // namespace

RunOutcome RunDeterministic(RunnerChip& chip, const RunOptions& options, InstructionTrace* trace) {
    return DeterministicRun(chip, options, trace).Run();
}

} // namespace tq580::tool
