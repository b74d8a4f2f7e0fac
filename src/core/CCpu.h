// The emulated microcontroller: program memory, data memory, execution state and, as members,
// every on-chip unit. Pure logic: it builds and runs without any window system.
#pragma once

#include "core/CAlu.h"
#include "core/Executor.h"
#include "core/RunState.h"
#include "core/ServiceSchedule.h"
#include "model/ChipModel.h"
#include "model/InstructionSet.h"
#include "model/RegisterMap.h"
#include "peripherals/CFlashMem.h"
#include "peripherals/CKeyStatus.h"
#include "peripherals/CLCDRam.h"
#include "peripherals/CSystemClock.h"
#include "peripherals/CTimer.h"
#include "peripherals/CWDT.h"
#include "platform/Sleep.h"
#include "platform/ZeroedArray.h"
#include "registers/CRamBPM.h"
#include "registers/CSFRRam.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tq580 {

class FetchGate;

class CCpu final : private RegisterFileHost {
public:
    static constexpr unsigned kBanks = 256;
    static constexpr unsigned kBankCells = 128;
    static constexpr unsigned kBankedCells = kBanks * kBankCells;
    static constexpr unsigned kMaxCommonRam = 128;
    static constexpr unsigned kStackCells = 256;

    CCpu();
    ~CCpu() = default;
    CCpu(const CCpu&) = delete;
    CCpu& operator=(const CCpu&) = delete;

    // Applies a chip model: sizes and limits, the register file, the timers; clears program
    // memory. keep != 0 keeps the pressed keys (hold mode).
    void SelectModel(int newBankCount, int newLcdBankCount, int newFamily,
                     std::string_view newModelName, int keep, int newLine3Option,
                     int newLine7Option);

    // Copies words into program memory from word address `start` (masked to 21 bits); the
    // copy stops at the end of program memory.
    void WriteProgram(std::span<const std::uint16_t> words, std::uint32_t start);

    std::uint16_t ReadProgramWord(std::uint32_t address) const {
        return progMem[address & programMask];
    }

    std::uint32_t GetPC() const { return sfr.GetPC(); }
    void SetPC(std::uint32_t v) { sfr.SetPC(v); }

    // Moves to the next instruction, or back to the repeated one while a repetition runs.
    void AdvancePC(int n) { AdvancePCFrom(GetPC(), n); }

    // The return-address stack: 256 banked cells at the top of the bank range, two cells an
    // entry, upper part at the lower address, growing downwards.
    void Push(std::uint32_t v);
    std::uint32_t Pop();

    // ---- Running ----------------------------------------------------------------------------
    // Results of RunOnce and Step.
    static constexpr int kNothingCompleted = 0;
    static constexpr int kInvalidInstruction = 1;
    static constexpr int kCompleted = 2;

    // One pass of the core's clocking: the peripheral service when due, a clock tick, and a
    // machine cycle when the run state and the tick allow one.
    int RunOnce();
    int RunOnceFamily3();
    // The second family's pass: its timers count on every running pass, and the halt state
    // ends on a key line or on a timer-1 overflow, which may enter the interrupt at once.
    int RunOnceFamily1();
    // False for a model without an executor (RK7030P, names outside the table): nothing
    // would ever complete a slice.
    bool HasExecutor() const { return model->hasExecutor; }
    // One machine cycle: the instruction runs in its first cycle, then the key scan follows.
    int Step();

    // ---- The pass a debugger runs -----------------------------------------------------------
    // RunOnce's result when the gate held the fetch.
    static constexpr int kFetchHeld = 3;
    // RunOnce with `gate` asked before every family-3 fetch, after the interrupt sample. When it
    // holds the fetch, the pass stops there with kFetchHeld: the cycle is granted and an
    // interrupt entry made, the instruction has not run. FinishHeldFetch then runs the rest of
    // that cycle, so a held pass ends as if it had not been held. The second family runs its
    // ordinary pass: its fetches are not gated.
    int RunOnceWatched(FetchGate& gate);
    int FinishHeldFetch();
    // Moves between the two running states to follow SYSCON's clock select.
    void FollowClockSelect();
    RunState GetRunState() const { return runState.load(std::memory_order_relaxed); }
    void SetRunState(RunState state) { runState.store(state, std::memory_order_relaxed); }
    // True when the family-3 peripherals are due for their service: once per 30 µs of the
    // chip's own time, counted in passes (ServiceSchedule).
    bool PeripheralTickDue() { return serviceSchedule.Due(); }

    // ---- Idle passes of the halted core ---------------------------------------------------
    // In the halt state a pass only ticks the clock, and every 126.72 passes the service ticks
    // the timer that counts in halt (timer 1) and looks for a reason to wake. Until something can
    // change, passes can be taken arithmetically instead of one by one, with the same end state.
    // True when the next pass is such an idle pass: family 3 halted, no key down, no release
    // posted, the clock settled.
    bool CanSkipIdlePasses() const {
        return GetRunState() == RunState::Halt && family == kFamily3 && model->hasExecutor &&
               keyStatus.Idle() && clock.IsSteady();
    }
    // The idle passes before the pass in which the halt can end (a waking key line, or a
    // timer-1 overflow with its halt wake-up enabled); ServiceSchedule::kNever when nothing
    // ahead can end it. Only meaningful while CanSkipIdlePasses().
    std::uint64_t IdlePassesAhead();
    // Takes `passes` idle passes at once (at most IdlePassesAhead()).
    void SkipIdlePasses(std::uint64_t passes);

    // Executes one instruction of the family-3 core (models 0, 1, 2 and 4). Returns 0, or 1 for
    // an illegal instruction word, which changes nothing.
    int ExecuteFamily3();
    // The same for the second core family, whose differences model selection installs: its
    // decode table, its execution table and its register map.
    int ExecuteFamily1();

    // Interrupts: sampled before each fetch; an entry pushes the program counter, jumps to the
    // vector (2: port lines; timers: 8, or 4 on family 1) and clears GIE.
    void SampleInterrupts();
    void EnterInterrupt(std::uint32_t vector);

    // The family-3 peripheral service: the timers while running, the halt-state work while
    // halted. Returns 0 in the run states and 2 in stop and halt.
    int ServicePeripherals();
    // The model's condition for leaving stop or halt.
    bool CheckWakeUp();
    // The running state SYSCON's clock select chooses.
    RunState RunningState() {
        return sfr.GetClockSelect() ? RunState::MainClock : RunState::SubClock;
    }

    // Drives the key scan outputs after every executed instruction.
    void ScanUpdate();

    // ---- Operand access and flags of the instructions ------------------------------------
    // Instructions that read f and write it back peek a register, so that a port (IND0, IND1,
    // IND2, LCDD) steps once, in the write. Family 1 reads its flash data port through: the
    // byte must come from the flash.
    int ModifyRead(unsigned f) { return peekOnModify[f & 0xFF] ? PeekData(f) : ReadData(f); }
    // A modify read in which FSR1 (and model 0's FSR2) takes bit 7 from bit 0 of its bank
    // register, so that bank and pointer form one linear address for arithmetic.
    int PointerRead(unsigned f);
    void SetZeroFrom(int value) { sfr.SetZero((value & 0xFF) == 0 ? 1 : 0); }
    void CopyFlags();     // C, DC, Z, OV, LE, GE from the arithmetic unit, in this order
    void CopyFlagsCZOV(); // C, Z, OV
    void CopyFlagsCDCZ(); // C, DC, Z
    // Carry or borrow of an 8-bit pointer operation into the register above it.
    void PropagateCarry(unsigned f);
    void PropagateBorrow(unsigned f);

    // The pause of HALT before the stop state (200 ms on the real chip). Tests and the
    // command-line runner set it to nullptr to enter the stop state at once.
    using PauseFunction = void (*)(int milliseconds);
    static constexpr int kHaltPauseMs = 200;
    PauseFunction haltPause = &SleepMilliseconds;

    // ---- Data address space -------------------------------------------------------------
    int ReadData(unsigned a);          // with pointer and LCD address steps
    int PeekData(unsigned a);          // the same read without side effects
    void WriteData(unsigned a, int v); // with write actions and steps
    int ReadDataInBank(int bank, unsigned a);
    void WriteDataInBank(int bank, unsigned a, int v);
    int StepBank(bool up, int b) const;

    // Linear banked cell that stack cell s (taken modulo 256) occupies.
    std::size_t StackCell(unsigned s) const {
        const int base = (bankCount - model->stackBankOffset) * static_cast<int>(kBankCells);
        return static_cast<std::size_t>(base + static_cast<int>(s & 0xFF)) & (kBankedCells - 1);
    }

    // The description of the selected model, and its register map.
    const ChipModel& Model() const { return *model; }
    const RegisterMap& Map() const { return *model->map; }
    bool HasCommonRam() const { return commonRamAllocated; }

    // Starts timer n (0..2): the register write handler's timer start.
    void LoadTimer(int n);

    // ---- State -----------------------------------------------------------------------------
    std::array<int, kMaxCommonRam> commonRam{};
    std::unique_ptr<int[]> bankedRam; // kBanks × kBankCells cells
    // kProgramWords words. Allocated and cleared as zero pages, so the pages no image reaches
    // are never touched.
    ZeroedArray<std::uint16_t> progMem;
    int cyclePhase = 1;
    int instrCycles = 1;
    int repeatCount = 0;
    int repeatStart = 0;
    std::uint8_t sfrCount = 0;
    CWDT watchdog;
    CAlu alu;
    std::atomic<RunState> runState{RunState::MainClock};
    int family = 0; // the family code as selected (the description keeps 3, 1 or none)
    int commonRamSize = 0;
    std::string modelName; // the name as selected, also when it is outside the model table
    int bankCount = 0;
    int lcdBankCount = 0;
    CKeyStatus keyStatus;
    std::array<CTimer, 3> timers; // timer n is the model's register map's timers[n]
    CRamBPM ramBreakpoints;
    CSFRRam sfr;
    CLCDRam lcd;
    std::uint32_t totalCycles = 0;
    int line3Option = 0;
    int line7Option = 0;
    CSystemClock clock;
    CFlashMem flash; // family 1's external flash; model selection leaves it as it is
    int dataBreakHit = 0;
    ServiceSchedule serviceSchedule;

private:
    // The register file's questions to the chip.
    int BankCount() const override { return bankCount; }
    int LcdBankCount() const override { return lcdBankCount; }
    void StartTimer(int n) override { LoadTimer(n); }
    void DataBreakpointHit() override { dataBreakHit = 1; }

    // How a data address behaves; built from the register map at model selection.
    enum class DataPort : std::uint8_t {
        Dead,
        Plain,
        Ind0,
        Ind1,
        Ind2,
        Lcdd,
        Action,
        FlashData,    // family 1: reads and programs the flash
        FlashControl, // family 1: drives the flash's control lines
    };

    void BuildDataPorts();
    void InitTimers();
    int ReadEffective(unsigned e, int bank);
    void WriteEffective(unsigned e, int bank, int v);
    int ReadLcdPort();
    void WriteLcdPort(int v);
    void StepPointer0();
    void StepPointerPair(std::uint8_t fsr, std::uint8_t bsr, int enableBit, int upBit);
    void StepLcdAddress();
    void StepAfterAccess(unsigned a);
    void RunWriteAction(unsigned a, int v);
    std::uint32_t FlashAddress() const;
    int ReadFlashPort();
    void StepFlashAddress();
    void WriteFlashPort(int v);
    void DriveFlashLines(int v);

    // AdvancePC for a program counter the caller has just read.
    void AdvancePCFrom(std::uint32_t pc, int n) {
        if (repeatCount != 0) {
            --repeatCount;
            SetPC(static_cast<std::uint32_t>(repeatStart));
        } else {
            repeatStart = 0;
            SetPC((pc + static_cast<std::uint32_t>(n)) & 0x1FFFF);
        }
    }

    // Fetches both words (only two-word instructions use the second), looks up the decoded
    // operation's entry of the model's execution table and applies its row: the program counter
    // as the flow says, then the cycles, then the handler. An illegal word changes nothing, not
    // even the cycles of the last instruction. Inlined into each family's executor, so that the
    // only call per instruction is the tail call of the handler.
    [[gnu::always_inline]] int Dispatch() {
        const std::uint32_t pc = GetPC();
        const std::uint16_t w = progMem[pc & programMask];
        const std::uint16_t w2 = progMem[(pc + 1) & programMask];
        const ExecEntry e = (*exec)[OpIndex((*decode)[w])];
        if (e.handler == nullptr) [[unlikely]] {
            return kInvalidInstruction;
        }
        if (e.flow == Flow::Sequential || e.flow == Flow::Branch) [[likely]] {
            // Each length (1 or 2 words) is its own predicted path, so the next fetch does not
            // wait for the table loads that give the length.
            if (e.words == 1) [[likely]] {
                AdvancePCFrom(pc, 1);
            } else {
                AdvancePCFrom(pc, 2);
            }
        } else if (e.flow == Flow::Call) {
            // The stack cells are banked RAM, so the handler still sees this instruction's PC.
            Push(pc + e.words);
        }
        instrCycles = e.cycles;
        return e.handler(*this, w, w2);
    }

    void PropagateInto(unsigned f, bool up);

    // The end of a machine cycle: the instruction completes after its last cycle.
    int EndCycle() {
        ++cyclePhase;
        if (cyclePhase > instrCycles) {
            totalCycles += static_cast<std::uint32_t>(instrCycles);
            cyclePhase = 1;
            return kCompleted;
        }
        return kNothingCompleted;
    }

    const ChipModel* model = &ChipModelFor(kFamilyNone, {});
    // The executor's copies of what the model decides, one load each on the fetch path.
    const std::array<Op, 0x10000>* decode = &DecodeTable(kFamily3);
    const ExecTable* exec = &Family3ExecTable();
    std::uint32_t programMask = kProgramAddressMask;
    bool commonRamAllocated = false;
    std::array<DataPort, 256> dataPorts{};
    std::array<bool, 256> peekOnModify{}; // the modify read peeks f instead of reading it
};

} // namespace tq580
