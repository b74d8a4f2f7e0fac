// Fetch and dispatch of the second core family.
//
// The family runs the family-3 executor with three things of its own, all installed by model
// selection: the family-1 decode table of the one instruction table (its own rows; the words of
// RRD, STHN, LDLN, LDHN and XCH illegal), the execution table below, and its register map,
// which moves the timer vector to 4, opens every port line to the interrupt and names its data
// ports and pointer carries.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

// The family-3 handlers with the instructions the second family changes or adds replaced. The
// operations it lacks have no family-1 row, so its execution table leaves them illegal.
HandlerTable BuildFamily1Handlers() {
    HandlerTable table = Family3Handlers();
    InstallFamily1Handlers(table);
    InstallFamily1BranchHandlers(table);
    return table;
}

} // namespace

const HandlerTable& Family1Handlers() {
    static const HandlerTable table = BuildFamily1Handlers();
    return table;
}

const ExecTable& Family1ExecTable() {
    static const ExecTable table = BuildExecTable(Family1Handlers(), kFamily1);
    return table;
}

int CCpu::ExecuteFamily1() {
    SampleInterrupts();
    return Dispatch();
}

} // namespace tq580
