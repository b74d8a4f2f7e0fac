// Holds the engine's worker parked, so that the user-interface thread may read and replace the
// chip: a snapshot needs the chip between two passes with nobody else touching it.
//
// Parking, rather than stopping and restarting the worker, leaves the chip exactly as it was:
// the worker parks at the end of a pass (or inside the stop-state wait, with the pass begun,
// which the snapshot records), every wake signal and key still pending stays pending, and the
// park goes through the debugger's mutex, which orders the worker's accesses to the chip before
// the window's and the window's before the worker's next pass. A stop would instead hand a
// stopped chip its wake signal and drop the signals pending at the restart.
#pragma once

#include <chrono>

namespace tq580 {

class CEmuEngine;

class WorkerHold {
public:
    // Far longer than a pass or a pacing wait, after which a running worker always parks.
    static constexpr std::chrono::milliseconds kParkLimit{5000};

    // Parks a running worker. A worker that is parked already (by the debugger) stays parked
    // and is not sent on afterwards; with no worker there is nothing to hold.
    explicit WorkerHold(CEmuEngine& engine);
    // Sends on the worker this hold parked.
    ~WorkerHold();
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;

    // Whether the chip may be touched: no worker runs, or it is parked.
    bool Held() const { return held; }

private:
    CEmuEngine& engine;
    bool held = false;
    bool resume = false;
};

} // namespace tq580
