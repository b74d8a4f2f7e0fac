// The chip's own time against real time: the paced worker thread runs for a few seconds of
// wall-clock time and reports the pass rate it kept (4,224,064 a second is exact), the timer
// services the chip saw (33,333 a second is exact) and the processor time it cost, busy,
// halted on a timer, stopped, and running the idle demo calculator with its cursor blinking;
// and the pass rate of the unpaced worker on a busy loop.

#include "BenchSupport.h"
#include "formats/FirmwareImage.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>

namespace {

using tq580::CEmuEngine;

constexpr auto kRunFor = std::chrono::seconds(3);

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the worker for kRunFor and reports what it did per second of real time. The chip is read
// only after the worker has ended.
void RunWorker(benchmark::State& state, std::unique_ptr<CEmuEngine> engine, int speed) {
    for (auto _ : state) {
        const std::uint64_t passesBefore = engine->Passes();
        const std::uint64_t servicesBefore = engine->Cpu().serviceSchedule.Services();
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        engine->SetSpeed(speed);
        engine->StartEngine();
        std::this_thread::sleep_for(kRunFor);
        engine->StopEngine();
        while (!engine->IsWorkerIdle()) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        state.counters["cpu_percent_of_one_core"] =
            100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
        state.counters["passes_per_second"] =
            static_cast<double>(engine->Passes() - passesBefore) / wall;
        state.counters["services_per_second"] =
            static_cast<double>(engine->Cpu().serviceSchedule.Services() - servicesBefore) / wall;
    }
}

void RunPaced(benchmark::State& state, const char* source) {
    RunWorker(state, tq580::bench::EngineRunning(source), 1);
}

// Timer 1 with reload 0 and prescale 4: an overflow every 5 services, taken by its interrupt.
constexpr const char* kTimerBusy = R"(
        .org  0
        JMP   start
        .org  8
        BCLR  TIF, 1
        RETI
        .org  0x20
start:  LDL   0
        STA   T1RL
        LDL   0x40
        STA   T0CON             ; timer 1 runs
        BSET  TIE, 1
        BSET  SYSCON, 2
loop:   INCF  0x60
        ADDA  0x60
        JMP   loop
)";

// The same timer waking the halted chip at every overflow.
constexpr const char* kTimerHalted = R"(
        .org  0
        JMP   start
        .org  8
        BCLR  TIF, 1
        RETI
        .org  0x20
start:  LDL   0
        STA   T1RL
        LDL   0xC0
        STA   T0CON             ; timer 1 runs and wakes the halted chip
        BSET  TIE, 1
        BSET  SYSCON, 2
        BSET  SYSCON, 1         ; HALT halts
loop:   HALT
        JMP   loop
)";

void BM_PacedTimerBusy(benchmark::State& state) {
    RunPaced(state, kTimerBusy);
}
BENCHMARK(BM_PacedTimerBusy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedTimerHalted(benchmark::State& state) {
    RunPaced(state, kTimerHalted);
}
BENCHMARK(BM_PacedTimerHalted)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Halted with nothing that could wake it but a key.
void BM_PacedHaltedForever(benchmark::State& state) {
    RunPaced(state, "BSET SYSCON, 1\nloop: HALT\nJMP loop\n");
}
BENCHMARK(BM_PacedHaltedForever)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PacedStopped(benchmark::State& state) {
    RunPaced(state, "loop: HALT\nJMP loop\n");
}
BENCHMARK(BM_PacedStopped)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The demo calculator waiting for a key: halted, woken every half second to blink its cursor.
void BM_PacedDemoFirmwareIdle(benchmark::State& state) {
    auto image = tq580::ReadImageFile(std::string(TQ580_DEMO_DIR) + "/" + tq580::kImageFileName);
    if (!image) {
        state.SkipWithError("no demo firmware image");
        return;
    }
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                            CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    engine->LoadImage(*image);
    engine->ResetChip(0);
    RunWorker(state, std::move(engine), 1);
}
BENCHMARK(BM_PacedDemoFirmwareIdle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpacedBusy(benchmark::State& state) {
    RunWorker(state, tq580::bench::EngineRunning("loop: INCF 0x60\nADDA 0x60\nJMP loop\n"),
              CEmuEngine::kUnlimited);
}
BENCHMARK(BM_UnpacedBusy)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
