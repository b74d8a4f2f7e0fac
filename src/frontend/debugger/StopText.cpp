/*
 * Turns the engine's stop reasons and the core's run states into the short words the debugger
 * shows.
 */
#include "frontend/debugger/StopText.h"

namespace tq580 {

QString StopReasonName(StopReason reason) {
    switch (reason) {
    case StopReason::Paused:
        return QStringLiteral("Paused");
    case StopReason::Step:
        return QStringLiteral("Step");
    case StopReason::Breakpoint:
        return QStringLiteral("Breakpoint");
    case StopReason::Watchpoint:
        return QStringLiteral("Watchpoint");
    case StopReason::Ended:
        return QStringLiteral("Ended");
    case StopReason::WaitingForWake:
        return QStringLiteral("Waiting for a wake-up");
    case StopReason::PassLimit:
        return QStringLiteral("Pass limit");
    }
    // Reached only for a value outside the listed reasons, so the text still reads as a stop.
    return QStringLiteral("Stopped");
}

QString RunStateName(RunState state) {
    switch (state) {
    case RunState::MainClock:
        return QStringLiteral("Main clock");
    case RunState::SubClock:
        return QStringLiteral("Sub clock");
    case RunState::Stop:
        return QStringLiteral("Stop");
    case RunState::Halt:
        return QStringLiteral("Halt");
    }
    // A state outside the four listed ones shows its number, for example "State 7".
    return QStringLiteral("State %1").arg(static_cast<int>(state));
}

} // namespace tq580
