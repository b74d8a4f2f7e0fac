// Cost of the register file and the data address space, the paths every instruction takes.

#include "engine/CEmuEngine.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using tq580::CCpu;
using tq580::CEmuEngine;

std::unique_ptr<CEmuEngine> MakeEngine() {
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                            CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    return engine;
}

// A register without write rules (ACC).
void BM_WriteRegPlain(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    int v = 0;
    for (auto _ : state) {
        cpu.sfr.WriteReg(10, v++);
    }
    benchmark::DoNotOptimize(cpu.sfr.regs[10]);
}
BENCHMARK(BM_WriteRegPlain);

// A port data register (P0): latch, pull level and direction composition.
void BM_WriteRegPort(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    cpu.sfr.WriteReg(45, 0x0F); // lines 0..3 inputs
    int v = 0;
    for (auto _ : state) {
        cpu.sfr.WriteReg(16, v++);
    }
    benchmark::DoNotOptimize(cpu.sfr.regs[16]);
}
BENCHMARK(BM_WriteRegPort);

// Common RAM cell (address 100) and banked cell (address 200) through the data path.
void BM_ReadDataRam(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    const unsigned address = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(cpu.ReadData(address));
    }
}
BENCHMARK(BM_ReadDataRam)->Arg(100)->Arg(200);

void BM_WriteDataRam(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    const unsigned address = static_cast<unsigned>(state.range(0));
    int v = 0;
    for (auto _ : state) {
        cpu.WriteData(address, v++);
    }
    benchmark::DoNotOptimize(cpu.PeekData(address));
}
BENCHMARK(BM_WriteDataRam)->Arg(100)->Arg(200);

// The indirect port IND1 with the pointer pair stepping up through the banks.
void BM_ReadDataIndirectPort(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    cpu.sfr.WriteReg(51, 0x22); // INDCON: FSR1 steps up
    for (auto _ : state) {
        benchmark::DoNotOptimize(cpu.ReadData(3));
    }
}
BENCHMARK(BM_ReadDataIndirectPort);

void BM_WriteDataIndirectPort(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    cpu.sfr.WriteReg(51, 0x22);
    int v = 0;
    for (auto _ : state) {
        cpu.WriteData(3, v++);
    }
    benchmark::DoNotOptimize(cpu.sfr.regs[4]);
}
BENCHMARK(BM_WriteDataIndirectPort);

// The LCD data port with its address stepping.
void BM_WriteDataLcdPort(benchmark::State& state) {
    auto engine = MakeEngine();
    CCpu& cpu = engine->Cpu();
    cpu.sfr.WriteReg(51, 0x44); // INDCON: LCD address steps up
    int v = 0;
    for (auto _ : state) {
        cpu.WriteData(14, v++);
    }
    benchmark::DoNotOptimize(cpu.sfr.regs[9]);
}
BENCHMARK(BM_WriteDataLcdPort);

} // namespace
