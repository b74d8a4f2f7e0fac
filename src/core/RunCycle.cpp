// One pass of the core's clocking, and the machine cycle of an instruction.

#include "core/CCpu.h"

namespace tq580 {

int CCpu::RunOnce() {
    if (!model->hasExecutor) {
        return kNothingCompleted;
    }
    if (family == kFamily1) {
        return RunOnceFamily1(); // its timers count on every pass, with no service
    }
    if (PeripheralTickDue()) {
        ServicePeripherals();
    }
    return RunOnceFamily3();
}

int CCpu::RunOnceFamily3() {
    clock.Tick();
    switch (GetRunState()) {
    case RunState::MainClock:
        return clock.MainTick() ? Step() : kNothingCompleted;
    case RunState::SubClock:
        return clock.SubTick() ? Step() : kNothingCompleted;
    case RunState::Stop:
    case RunState::Halt:
        return kCompleted; // an idle tick completes the slice
    }
    return kNothingCompleted;
}

int CCpu::Step() {
    if (cyclePhase == 1) {
        int r = 0;
        if (model->hasExecutor) {
            r = family == kFamily1 ? ExecuteFamily1() : ExecuteFamily3();
        }
        if (r == kInvalidInstruction) {
            return kInvalidInstruction;
        }
        ScanUpdate();
    }
    return EndCycle();
}

void CCpu::FollowClockSelect() {
    // SYSCON is read once: nothing between the two tests could change it.
    const int select = sfr.GetClockSelect();
    const RunState state = GetRunState();
    if (select == 0 && state == RunState::MainClock) {
        SetRunState(RunState::SubClock);
    } else if (select == 1 && state == RunState::SubClock) {
        SetRunState(RunState::MainClock);
    }
}

} // namespace tq580
