#include "frontend/window/WorkerHold.h"

#include "engine/CEmuEngine.h"

namespace tq580 {
namespace {

constexpr std::chrono::milliseconds kPollStep{10};

} // namespace

WorkerHold::WorkerHold(CEmuEngine& e) : engine(e) {
    if (engine.IsWorkerIdle() || engine.Debug().IsParked()) {
        held = true;
        return;
    }
    engine.Pause();
    for (std::chrono::milliseconds waited{0}; waited < kParkLimit; waited += kPollStep) {
        if (engine.Debug().WaitUntilParked(kPollStep)) {
            held = true;
            resume = true;
            return;
        }
        // A worker that ended by itself (an invalid instruction) never takes the pause.
        if (engine.IsWorkerIdle()) {
            engine.Debug().CancelPause();
            held = true;
            return;
        }
    }
    // Not parked in time: the pause is withdrawn, unless the worker took it meanwhile.
    if (!engine.Debug().CancelPause()) {
        held = true;
        resume = true;
    }
}

WorkerHold::~WorkerHold() {
    // The command goes to the parked worker only; Resume would run the chip on this thread
    // if the worker were gone.
    if (resume) {
        engine.Debug().Command(Debugger::Goal::Run);
    }
}

} // namespace tq580
