// Host time per emulated instruction: a tight loop of mixed instructions through the
// family-3 executor, and the same loop through the whole pass of the run loop.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

using tq580::CCpu;
using tq580::CEmuEngine;

// Register and RAM arithmetic, logic, a bit test branch, an indirect pointer walk, a table
// read, a decimal add, a call and a return, and the loop jump.
constexpr const char* kMixedLoop = R"(
        LDL   0x22
        STA   INDCON            ; FSR1 steps up through the banks
loop:   INCF  0x60
        MOVA  0x60
        ADDA  0x61
        XORL  0x5A
        STA   IND1
        DADCA 0x62
        RLCF  0x63
        JBS   0x60, 0, odd
        ANDL  0x0F
odd:    LDTPL lo(table * 2)
        LDTPH hi(table * 2)
        TBRD  0x64
        CALL  sub
        JMP   loop
sub:    SWAPF 0x65
        RET
table:  .dw   0x1234
)";

// One iteration is one instruction.
void BM_ExecuteFamily3(benchmark::State& state) {
    auto engine = tq580::bench::EngineRunning(kMixedLoop);
    CCpu& cpu = engine->Cpu();
    for (auto _ : state) {
        if (cpu.ExecuteFamily3() != 0) {
            state.SkipWithError("illegal instruction");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteFamily3);

// One iteration is one pass of the worker loop (release, keys, slice), unpaced, with the
// peripherals on the chip's own schedule.
void BM_WorkerPass(benchmark::State& state) {
    auto engine = tq580::bench::EngineRunning(kMixedLoop);
    engine->BeginManualRun();
    for (auto _ : state) {
        if (engine->RunPass() == 0) {
            state.SkipWithError("worker ended");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    engine->StopEngine();
}
BENCHMARK(BM_WorkerPass);

} // namespace
