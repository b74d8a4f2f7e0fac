// The host of the emulated chip: remembers the chip model, copies a firmware image into
// program memory, and (with the worker) runs the core. The front panel and the command-line
// tool talk to the chip only through these operations.
#pragma once

#include "core/CCpu.h"
#include "engine/Debugger.h"
#include "engine/StopReason.h"
#include "peripherals/CRomBPM.h"
#include "platform/AutoResetEvent.h"
#include "platform/Notifier.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace tq580 {

class Pacer;

class CEmuEngine {
public:
    // The model and sizes the front panel configures.
    static constexpr char kFrontPanelModel[] = "RK7030";
    static constexpr int kFrontPanelBanks = 16;
    static constexpr int kFrontPanelLcdBanks = 1;
    static constexpr int kFrontPanelLcdColumns = 60;
    // Words that LoadImage clears in a family-3 image before copying it.
    static constexpr std::size_t kClearedFirst = 12;
    static constexpr std::size_t kClearedEnd = 20;

    // Builds the core and sets it up once, with no model, so that every unit holds defined
    // values. The engine holds the whole chip: create it on the heap.
    CEmuEngine();
    // Stops the worker and waits for it, so that it never outlives the chip.
    virtual ~CEmuEngine();
    CEmuEngine(const CEmuEngine&) = delete;
    CEmuEngine& operator=(const CEmuEngine&) = delete;

    // Stores the configuration for the next InitEngine; nothing else.
    void ConfigureEngine(std::string_view modelName, int ramBanks, int lcdBanks,
                         int lcdColumnCount);
    // The core family for the next InitEngine (3, or 1 for the second family).
    void SetFamilyCode(int code) { familyCode = code; }

    // Selects the configured model (this clears program memory). Returns 1.
    int InitEngine(int keep);
    int IsInitialized() const { return initialized; }

    // Copies a firmware image into program memory. The caller's buffer is writable: for the
    // 16-bit core, words 12 to 19 are cleared in it first (configuration words the chip reads
    // at reset). For the second family the image is taken as padded with zeros to twice its
    // length and the last four of those words are cleared. Returns 1.
    int LoadImage(std::span<std::uint16_t> words);

    // Chip reset: clears the LCD memory, sets the program counter to 0 and writes the model's
    // register defaults through the write path. keepKeys = 0 empties the key list.
    void ResetChip(int keepKeys);

    // ---- The worker ---------------------------------------------------------------------------
    // Starts the worker thread (when none is meant to run) and returns 1. A worker that was
    // asked to stop is joined first, so that it has taken the stop's wake signal before the
    // new worker's event starts out clear.
    int StartEngine();
    // Asks the worker to end and releases a stop-state wait; does not wait for it.
    void StopEngine();
    // True once the worker function has returned (or none was started).
    bool IsWorkerIdle() const { return !workerAlive.load(std::memory_order_acquire); }

    // Passes of the worker loop between two pacing waits (the wait comes on the next pass).
    static constexpr std::uint32_t kPassesPerPacingWait = 66000;
    static constexpr std::uint64_t kPassesPerTick = kPassesPerPacingWait + 1;
    // Speed factors: the chip's time runs this many times faster than real time. kUnlimited
    // runs it as fast as the host allows.
    static constexpr int kUnlimited = 0;
    // Applies from the next StartEngine. Paced runs (the default, speed 1) wait every 66001
    // passes for a deadline that moves by 15.625 ms / speed.
    void SetSpeed(int factor) { speed = factor < 0 ? kUnlimited : factor; }
    int Speed() const { return speed; }
    void SetPaced(bool paced) { SetSpeed(paced ? 1 : kUnlimited); }

    // One slice: an instruction (or an idle tick), or the stop-state wait. 1: go on, 0: end the
    // worker (stopped, invalid instruction, or a model without an executor).
    int RunSlice();
    // One pass of the worker loop without the pacing wait: the pending releases, the pressed
    // keys, then RunSlice. For driving the chip on the calling thread (tests, the headless
    // runner) between BeginManualRun and StopEngine, while no worker runs. A pass whose fetch a
    // debugging command held is finished first. With a pause asked, the stop-state wait ends
    // without a wake signal and the pass returns kPassBlocked (RunPassNoWait goes on with it).
    int RunPass();

    // Results of RunPassNoWait.
    static constexpr int kPassEnded = 0;
    static constexpr int kPassDone = 1;
    static constexpr int kPassBlocked = 2;
    // RunPass that never blocks: where the worker would wait in the stop state for a wake
    // signal that nobody has given, it returns kPassBlocked with the pass begun (its releases
    // and keys taken). The next call goes on with that same pass: the stop-state wait, then the
    // wake-up test.
    int RunPassNoWait();
    // Takes up to `limit` idle passes of a halted chip at once, stopping before the pass in
    // which the halt can end; the chip ends as if it had run them one by one. Returns the
    // passes taken (0 when the next pass is not idle).
    std::uint64_t SkipIdlePasses(std::uint64_t limit);
    // Starts a run driven by RunPass or RunPassNoWait, as StartEngine starts the worker: no
    // wake signal pending, no pass begun.
    void BeginManualRun();
    // Passes run (or skipped) since the engine was built.
    std::uint64_t Passes() const { return passCount.load(std::memory_order_relaxed); }

    // ---- Keys (user-interface thread) -------------------------------------------------------
    void PressKey(int regA, int bitA, int regB, int bitB, int hold);
    // The most keys that can be down at once: the keys of the keypad in front of the chip. A
    // loaded chip state may press (or post releases of) no more. 0, the default, leaves the
    // model's key matrix as the only bound.
    void SetKeyLimit(int keys) { keyLimit = keys > 0 ? keys : 0; }
    int KeyLimit() const { return keyLimit; }
    void ReleaseKey(int regA, int bitA, int regB, int bitB);
    // Releases the worker's stop-state wait; a signal given while it runs stays pending.
    void WakeCore() {
        wakeEvent.Signal();
        attention.Notify();
    }
    // Whether a wake signal waits to be taken by the stop-state wait.
    bool WakePending() { return wakeEvent.IsSignalled(); }
    RunState GetRunState() const { return cpu.GetRunState(); }

    // ---- Display (user-interface thread) ----------------------------------------------------
    static constexpr std::size_t kLcdBufferWords = 160;
    // Copies LCD bank `bank` into the buffer and blanks it as the chip's display controller
    // would.
    void ReadLcd(int bank, std::span<std::uint32_t, kLcdBufferWords> buffer) const;

    // ---- Debugging (engine/Debugger.h says which thread may do what) ------------------------
    // Breakpoints, watchpoints, the stop handler and the parked state.
    Debugger& Debug() { return debugger; }
    // Asks the worker to park after its current pass: also out of its sleep over idle passes or
    // its stop-state wait. The chip keeps its own time: the pacing starts afresh after a park.
    void Pause();
    // The commands. With a parked worker they send it on and return nothing: its next stop comes
    // through the stop handler (with a worker that is not parked they do nothing). With no
    // worker (between BeginManualRun and StopEngine) they run on the calling thread, at most
    // kManualPassLimit passes, and return why they stopped.
    //   Resume: until a breakpoint or watchpoint.
    //   StepInstruction: until one instruction has completed. The interrupt entry and the first
    //     instruction of the handler happen in the same machine cycle on this core, so a step
    //     over an entry ends after the handler's first instruction; a breakpoint on the vector
    //     stops between the two.
    //   StepOver: a CALL, LCALL or SCALL runs with all it calls, until the instruction after it
    //     at the same stack level; any other instruction is a step.
    //   StepOut: until a return takes the stack above its level at the start.
    //   RunTo: until the program counter reaches `address`, before its instruction runs.
    // Every command first runs the instruction it stands on, even on a breakpoint or the target.
    // Breakpoints and RunTo look at the fetches of the family-3 core only.
    std::optional<StopReason> Resume() { return RunForGoal(Debugger::Goal::Run, 0); }
    std::optional<StopReason> StepInstruction() {
        return RunForGoal(Debugger::Goal::Instruction, 0);
    }
    std::optional<StopReason> StepOver() { return RunForGoal(Debugger::Goal::Over, 0); }
    std::optional<StopReason> StepOut() { return RunForGoal(Debugger::Goal::Out, 0); }
    std::optional<StopReason> RunTo(std::uint32_t address) {
        return RunForGoal(Debugger::Goal::To, address);
    }
    static constexpr std::uint64_t kManualPassLimit = 10'000'000;

    // ---- Headless runs ------------------------------------------------------------------------
    // HALT ends without its 200 ms wall-clock pause, so that a run driven pass by pass does not
    // wait on the host's clock. Model selection leaves this as it is.
    void SkipHaltPause() { cpu.haltPause = nullptr; }
    // Services the peripherals on every k-th check instead of the chip's own schedule (k > 0).
    // Model selection leaves this as it is.
    void ServiceEveryCheck(std::uint32_t k) { cpu.serviceSchedule.UseCheckCount(k); }

    // ---- Inspection -------------------------------------------------------------------------
    // The core, read-only: state dumps, traces and a debugger look through this.
    const CCpu& Chip() const { return cpu; }
    // The writable core, for tests that set the chip up directly.
    CCpu& Cpu() { return cpu; }
    const CCpu& Cpu() const { return cpu; }
    const CRomBPM& RomBreakpoints() const { return romBreakpoints; }

    const std::string& SelectedModel() const { return selectedModel; }
    int FamilyCode() const { return familyCode; }
    int ImageWords() const { return imageWords; }
    int RequestedBanks() const { return requestedBanks; }
    int RequestedLcdBanks() const { return requestedLcdBanks; }
    int LcdColumns() const { return lcdColumns; }
    int LcdMemoryType() const { return lcdMemoryType; }
    int IsRunning() const { return running.load(); }
    std::uint32_t SliceCounter() const { return sliceCounter; }

    // ---- Snapshots (engine stopped: no worker, between passes) ------------------------------
    // The run counters a snapshot keeps with the chip: passes, the pacing count, and whether
    // RunPassNoWait left a pass begun in the stop state.
    struct RunCounters {
        std::uint64_t passes = 0;
        std::uint32_t sliceCounter = 0;
        bool passBegun = false;
    };
    RunCounters Counters() const {
        return {passCount.load(std::memory_order_relaxed), sliceCounter, passBegun};
    }
    void RestoreCounters(const RunCounters& c) {
        passCount.store(c.passes, std::memory_order_relaxed);
        sliceCounter = c.sliceCounter;
        passBegun = c.passBegun;
    }

private:
    static int WorkerMain(CEmuEngine* engine);
    void RunPaced();
    int OrdinaryPass();
    int Slice(bool mayBlock);

    // The debugged run (engine/DebugPass.cpp).
    static constexpr int kPassHeld = 3;   // the gate held the pass's fetch
    static constexpr int kPassParked = 4; // the worker parked during the pass
    std::optional<StopReason> RunForGoal(Debugger::Goal goal, std::uint32_t address);
    int DebugWorkerPass();
    int WatchedPass(std::optional<StopReason>& stop);
    int WatchedSlice();
    int RunWatchedCycles(int firstResult);
    void WaitForWakeOrPause();
    void IdleWhileHalted(Pacer* pacer);
    void TakeIdlePasses(std::uint64_t passes);  // the worker's: with the pacing count
    void CountIdlePasses(std::uint64_t passes); // the chip and the pass counter
    void CountPass() {
        passCount.store(passCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
    void ReadLcdType0(int bank, std::span<std::uint32_t, kLcdBufferWords> buffer) const;
    void BlankRk7040(int bank, int columns, std::span<std::uint32_t, kLcdBufferWords> buffer) const;

    std::thread workerThread;
    CRomBPM romBreakpoints;
    int initialized = 0;
    int lcdMemoryType = 0;
    std::string selectedModel;
    int lcdColumns = 0;
    CCpu cpu;
    int familyCode = kFamilyNone;
    int imageWords = 0;
    int requestedBanks = 0;
    int requestedLcdBanks = 0;
    std::atomic<int> running{0};
    AutoResetEvent wakeEvent;
    // Rung by everything that gives a halted chip something to do (keys, wake, stop), so that
    // the worker's sleep over idle passes ends at once.
    Notifier attention;
    std::atomic<bool> workerAlive{false};
    std::uint32_t sliceCounter = 0; // passes since the last pacing wait; kept across restarts
    std::atomic<std::uint64_t> passCount{0}; // written by the running side, read by any
    int speed = 1;
    int keyLimit = 0;
    bool passBegun = false; // RunPassNoWait returned kPassBlocked in the middle of a pass
    Debugger debugger{cpu, romBreakpoints};
};

} // namespace tq580
