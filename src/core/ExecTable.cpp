// A family's execution table: each operation's handler beside its row's words, cycles and flow.

#include "core/Executor.h"

namespace tq580 {

ExecTable BuildExecTable(const HandlerTable& handlers, int family) {
    ExecTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const InstructionDef* def = FindInstruction(static_cast<Op>(i), family);
        if (def == nullptr || handlers[i] == nullptr) {
            continue;
        }
        table[i] = {handlers[i], def->words, def->cycles, def->flow};
    }
    return table;
}

} // namespace tq580
