// The deterministic schedule. A pass is the engine's RunPassNoWait: the pending releases, the
// pressed keys, then one slice. Where the worker would wait for a wake signal (the chip stopped,
// none pending), nothing on this thread could ever give it, so the run jumps to the next
// scheduled press (which gives it) and goes on with the same pass, or ends. The idle passes of
// a halted chip are taken at once, up to the next key event.

#include "KeyEvents.h"
#include "Runs.h"

#include <algorithm>
#include <optional>

namespace tq580::tool {
namespace {

class DeterministicRun {
public:
    DeterministicRun(RunnerChip& chip, const RunOptions& options, InstructionTrace* trace,
                     DisplaySampler* sampler)
        : chip_(chip), engine_(chip.Engine()), options_(options), trace_(trace), sampler_(sampler),
          events_(ScheduleKeyEvents(options.presses, options.maxPasses)),
          keys_(engine_, options.presses, [this] { Restart(); }) {}

    RunOutcome Run() {
        // Both survive every InitEngine: model selection leaves them alone. A loaded snapshot
        // brought its own peripheral schedule.
        engine_.SkipHaltPause();
        if (options_.serviceEvery != 0 && options_.loadState.empty()) {
            engine_.ServiceEveryCheck(options_.serviceEvery);
        }
        engine_.BeginManualRun();

        std::uint64_t pass = 0;
        while (pass < options_.maxPasses) {
            if (engine_.GetRunState() == RunState::Halt) {
                pass += engine_.SkipIdlePasses(IdlePassesAllowed(pass));
                Refresh(pass);
                if (pass == options_.maxPasses) {
                    break;
                }
            }
            ++pass;
            ApplyEventsUpTo(pass);
            int result = Slice(pass);
            if (result == CEmuEngine::kPassBlocked) {
                const std::optional<std::uint64_t> target = NextPress();
                if (!target) {
                    return {pass, "stopped"};
                }
                Refresh(*target - 1); // the stopped chip's display stands until then
                pass = *target;
                ApplyEventsUpTo(pass);
                result = Slice(pass);
            }
            if (result == CEmuEngine::kPassEnded) {
                return {pass, engine_.Chip().HasExecutor() ? "invalid" : "noexec"};
            }
            Refresh(pass);
        }
        return {pass, "passes"};
    }

private:
    int Slice(std::uint64_t pass) {
        if (trace_ == nullptr) {
            return engine_.RunPassNoWait();
        }
        trace_->BeforePass(engine_);
        const int result = engine_.RunPassNoWait();
        trace_->AfterPass(engine_, pass,
                          result == CEmuEngine::kPassEnded && engine_.Chip().HasExecutor());
        return result;
    }

    void Refresh(std::uint64_t pass) {
        if (sampler_ != nullptr) {
            sampler_->CatchUp(pass);
        }
    }

    // Passes after `pass` that no key event, no end of the run and no refresh interrupts.
    std::uint64_t IdlePassesAllowed(std::uint64_t pass) const {
        std::uint64_t until = options_.maxPasses;
        if (sampler_ != nullptr) {
            until = std::min(until, sampler_->NextRefreshPass());
        }
        if (next_ < events_.size()) {
            until = std::min(until, std::max<std::uint64_t>(events_[next_].pass, 1) - 1);
        }
        return until > pass ? until - pass : 0;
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

    // The "on" key: stop, reset, reload, reset, and run again.
    void Restart() {
        engine_.StopEngine();
        engine_.ResetChip(0);
        chip_.Reload();
        engine_.BeginManualRun(); // as a new worker, with no wake signal left from the stop
    }

    RunnerChip& chip_;
    CEmuEngine& engine_;
    const RunOptions& options_;
    InstructionTrace* trace_;
    DisplaySampler* sampler_;
    std::vector<KeyEvent> events_;
    std::size_t next_ = 0;
    FrontPanelKeys keys_;
};

} // namespace

RunOutcome RunDeterministic(RunnerChip& chip, const RunOptions& options, InstructionTrace* trace,
                            DisplaySampler* sampler) {
    return DeterministicRun(chip, options, trace, sampler).Run();
}

} // namespace tq580::tool
