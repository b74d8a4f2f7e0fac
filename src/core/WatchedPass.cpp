// The pass of the run loop as a debugger runs it: the same clocking as RunOnce, with a gate
// between the interrupt sample and the fetch. The ordinary pass stays without it, so a chip
// nobody debugs pays nothing for the gate.

#include "core/CCpu.h"
#include "core/FetchGate.h"

namespace tq580 {

int CCpu::RunOnceWatched(FetchGate& gate) {
    if (!model->hasExecutor || family != kFamily3) {
        return RunOnce();
    }
    if (PeripheralTickDue()) {
        ServicePeripherals();
    }
    clock.Tick();
    bool granted = false;
    switch (GetRunState()) {
    case RunState::MainClock:
        granted = clock.MainTick();
        break;
    case RunState::SubClock:
        granted = clock.SubTick();
        break;
    case RunState::Stop:
    case RunState::Halt:
        return kCompleted;
    }
    if (!granted) {
        return kNothingCompleted;
    }
    if (cyclePhase != 1) {
        return EndCycle();
    }
    SampleInterrupts();
    if (gate.HoldFetch(GetPC())) {
        return kFetchHeld;
    }
    return FinishHeldFetch();
}

// The first cycle of an instruction from its fetch on, as Step runs it.
int CCpu::FinishHeldFetch() {
    if (Dispatch() == kInvalidInstruction) {
        return kInvalidInstruction;
    }
    ScanUpdate();
    return EndCycle();
}

} // namespace tq580
