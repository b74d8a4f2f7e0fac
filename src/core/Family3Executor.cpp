// Fetch and dispatch of the family-3 core.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {

int ExecIllegal(CCpu&, std::uint16_t, std::uint16_t) {
    return 1;
}

namespace {

HandlerTable BuildFamily3Handlers() {
    HandlerTable table{};
    table.fill(&ExecIllegal);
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

int CCpu::ExecuteFamily3() {
    // Interrupts are sampled here, before the fetch, by the interrupt logic.
    SampleInterrupts();
    return Dispatch();
}

} // namespace tq580
