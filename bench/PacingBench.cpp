// Processor time the paced worker costs per second of real time: running a busy loop, halted,
// and stopped; and the instruction rate it keeps. Each case runs the real worker thread for one
// second of wall-clock time.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

using tq580::CEmuEngine;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunPacedForOneSecond(benchmark::State& state, const char* source) {
    for (auto _ : state) {
        auto engine = tq580::bench::EngineRunning(source);
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        engine->StartEngine();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::uint32_t cycles = engine->Cpu().totalCycles;
        engine->StopEngine();
        while (!engine->IsWorkerIdle()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu_percent_of_one_core"] =
            100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
        state.counters["instructions_per_second"] = static_cast<double>(cycles) / wall;
    }
}

void BM_PacedBusy(benchmark::State& state) {
    RunPacedForOneSecond(state, "loop: INCF 0x60\nADDA 0x60\nJMP loop\n");
}
BENCHMARK(BM_PacedBusy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedHalted(benchmark::State& state) {
    RunPacedForOneSecond(state, "BSET SYSCON, 1\nloop: HALT\nJMP loop\n");
}
BENCHMARK(BM_PacedHalted)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedStopped(benchmark::State& state) {
    RunPacedForOneSecond(state, "loop: HALT\nJMP loop\n");
}
BENCHMARK(BM_PacedStopped)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
