// Fetch and dispatch of the family-3 core.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

HandlerTable BuildFamily3Handlers() {
    HandlerTable table{};
    InstallRegisterHandlers(table);
    InstallLiteralHandlers(table);
    InstallNibbleHandlers(table);
    InstallTableReadHandlers(table);
    InstallBitHandlers(table);
    InstallLongMoveHandlers(table);
    InstallFlowHandlers(table);
    InstallBranchHandlers(table);
    return table;
}

} // namespace

const HandlerTable& Family3Handlers() {
    static const HandlerTable table = BuildFamily3Handlers();
    return table;
}

const ExecTable& Family3ExecTable() {
    static const ExecTable table = BuildExecTable(Family3Handlers(), kFamily3);
    return table;
}

int CCpu::ExecuteFamily3() {
    // Interrupts are sampled here, before the fetch, by the interrupt logic.
    SampleInterrupts();
    return Dispatch();
}

} // namespace tq580
