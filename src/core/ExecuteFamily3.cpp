// Fetch and dispatch of the family-3 core.

#include "core/CCpu.h"
#include "core/Executor.h"

namespace tq580 {
namespace {

// Illegal words change nothing, not even the cycle count of the last instruction.
int ExecIllegal(CCpu&, std::uint16_t, std::uint16_t) {
    return 1;
}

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

    // Both words are fetched for every instruction; only two-word instructions use the second.
    const std::uint32_t pc = GetPC();
    const std::uint16_t w = progMem[pc & programMask];
    const std::uint16_t w2 = progMem[(pc + 1) & programMask];
    return (*handlers)[OpIndex((*decode)[w])](*this, w, w2);
}

} // namespace tq580
