// The debugger's commands on the calling thread (no worker): steps, step over, step out, run-to,
// program breakpoints (also on an interrupt vector) and data-write watchpoints.

#include "engine/DebugTestSupport.h"

#include <gtest/gtest.h>

namespace tq580 {
namespace {

using test::Debugged;
using test::DebuggedProgram;

// The main loop calls a routine three ways; the routine calls another one.
constexpr std::string_view kCalls = R"(
        .org  0
        JMP   start
        .org  0x20
start:  NOP
loop:   INCF  0x40
call1:  CALL  sub
after1: LCALL sub
after2: SCALL sub
after3: INCF  0x41
        JMP   loop
sub:    INCF  0x43
subc:   CALL  inner
subr:   RET
inner:  INCF  0x44
        RET
)";

DebuggedProgram ManualRun(std::string_view source) {
    DebuggedProgram p = Debugged(source);
    p.engine->BeginManualRun();
    return p;
}

TEST(Debug, StepInstructionRunsOneInstructionAtATime) {
    DebuggedProgram p = ManualRun(kCalls);
    const std::string path[] = {"start", "loop", "call1", "sub", "subc", "inner"};
    for (const std::string& next : path) {
        ASSERT_EQ(p.engine->StepInstruction(), StopReason::Step) << next;
        EXPECT_EQ(p.Pc(), p.Label(next));
    }
    EXPECT_EQ(p.Cell(0x40), 1);
    EXPECT_EQ(p.Cell(0x43), 1);
    EXPECT_EQ(p.Cell(0x44), 0);
    ASSERT_EQ(p.engine->StepInstruction(), StopReason::Step); // INCF 0x44
    EXPECT_EQ(p.Cell(0x44), 1);
}

TEST(Debug, StepOverRunsTheWholeCallOfEachKind) {
    DebuggedProgram p = ManualRun(kCalls);
    ASSERT_EQ(p.engine->RunTo(p.Label("call1")), StopReason::Step);
    const int sp = p.Sp();
    const char* const after[] = {"after1", "after2", "after3"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(p.engine->StepOver(), StopReason::Step) << after[i];
        EXPECT_EQ(p.Pc(), p.Label(after[i]));
        EXPECT_EQ(p.Sp(), sp);
        EXPECT_EQ(p.Cell(0x43), i + 1); // the callee's body ran
        EXPECT_EQ(p.Cell(0x44), i + 1); // and what it calls
    }
    // Not a call: a step.
    ASSERT_EQ(p.engine->StepOver(), StopReason::Step);
    EXPECT_EQ(p.Pc(), p.Label("after3") + 1);
    EXPECT_EQ(p.Cell(0x41), 1);
}

TEST(Debug, StepOverStopsAtABreakpointInTheCallee) {
    DebuggedProgram p = ManualRun(kCalls);
    p.engine->RunTo(p.Label("call1"));
    p.engine->Debug().SetBreakpoint(p.Label("inner"), true);
    EXPECT_EQ(p.engine->StepOver(), StopReason::Breakpoint);
    EXPECT_EQ(p.Pc(), p.Label("inner"));
}

// A routine that calls itself: four levels deep, so that its CALL runs at three of them; the
// return to each level counts in 0x46.
constexpr std::string_view kRecursion = R"(
        .org  0
        JMP   start
        .org  0x20
start:  LDL   4
        STA   0x45
        CALL  rec
        JMP   start
rec:    DJNZF 0x45, rcall
        RET
rcall:  CALL  rec
rafter: INCF  0x46
        RET
)";

TEST(Debug, StepOverARecursiveCallReturnsAtTheSameLevel) {
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        DebuggedProgram p = ManualRun(kRecursion);
        for (int i = 0; i < level; ++i) { // standing on the target, the next run-to goes deeper
            ASSERT_EQ(p.engine->RunTo(p.Label("rcall")), StopReason::Step);
        }
        const int sp = p.Sp();
        ASSERT_EQ(p.engine->StepOver(), StopReason::Step);
        EXPECT_EQ(p.Pc(), p.Label("rafter"));
        EXPECT_EQ(p.Sp(), sp);
        EXPECT_EQ(p.Cell(0x46), 3 - level); // the deeper levels have all returned
        EXPECT_EQ(p.Cell(0x45), 0);
    }
}

TEST(Debug, StepOutReturnsAboveTheCurrentLevel) {
    DebuggedProgram p = ManualRun(kCalls);
    ASSERT_EQ(p.engine->RunTo(p.Label("inner")), StopReason::Step);
    ASSERT_EQ(p.engine->StepOut(), StopReason::Step);
    EXPECT_EQ(p.Pc(), p.Label("subr"));
    EXPECT_EQ(p.Cell(0x44), 1);
    ASSERT_EQ(p.engine->StepOut(), StopReason::Step);
    EXPECT_EQ(p.Pc(), p.Label("after1"));
}

TEST(Debug, RunToStopsBeforeTheTargetRunsAndLeavesItNextTime) {
    DebuggedProgram p = ManualRun(kCalls);
    ASSERT_EQ(p.engine->RunTo(p.Label("after3")), StopReason::Step);
    EXPECT_EQ(p.Pc(), p.Label("after3"));
    EXPECT_EQ(p.Cell(0x41), 0);
    EXPECT_EQ(p.Cell(0x43), 3);
    // Standing on the target, the next run-to goes once round the loop.
    ASSERT_EQ(p.engine->RunTo(p.Label("after3")), StopReason::Step);
    EXPECT_EQ(p.Cell(0x41), 1);
    EXPECT_EQ(p.Cell(0x43), 6);
}

TEST(Debug, BreakpointStopsBeforeItsInstructionAfterItsHitLimit) {
    struct Case {
        int hitLimit;
        int countAtFirstStop;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}}) {
        DebuggedProgram p = ManualRun(kCalls);
        p.engine->Debug().SetBreakpoint(p.Label("after3"), true, c.hitLimit);
        ASSERT_EQ(p.engine->Resume(), StopReason::Breakpoint);
        EXPECT_EQ(p.Pc(), p.Label("after3"));
        EXPECT_EQ(p.Cell(0x41), c.countAtFirstStop) << "limit " << c.hitLimit;
        // Resuming on the breakpoint runs its instruction; the count starts again.
        ASSERT_EQ(p.engine->Resume(), StopReason::Breakpoint);
        EXPECT_EQ(p.Cell(0x41), 2 * c.countAtFirstStop + 1) << "limit " << c.hitLimit;
        // Disabled, it no longer stops: the next stop is another breakpoint's.
        p.engine->Debug().SetBreakpoint(p.Label("after3"), false);
        p.engine->Debug().SetBreakpoint(p.Label("loop"), true);
        ASSERT_EQ(p.engine->Resume(), StopReason::Breakpoint);
        EXPECT_EQ(p.Pc(), p.Label("loop"));
    }
}

// A stop at a breakpoint holds the fetch of its instruction; that instruction runs first when
// the chip goes on, and the very next fetch is looked at again.
TEST(Debug, TheInstructionAfterAHeldOneStillStops) {
    enum class Next { Breakpoint, RunTo };
    for (const Next next : {Next::Breakpoint, Next::RunTo}) {
        SCOPED_TRACE(next == Next::Breakpoint ? "breakpoint" : "run-to");
        DebuggedProgram p = ManualRun(kCalls);
        const std::uint32_t held = p.Label("after3");
        p.engine->Debug().SetBreakpoint(held, true);
        ASSERT_EQ(p.engine->Resume(), StopReason::Breakpoint);
        ASSERT_EQ(p.Pc(), held);
        if (next == Next::Breakpoint) {
            p.engine->Debug().SetBreakpoint(held + 1, true);
            EXPECT_EQ(p.engine->Resume(), StopReason::Breakpoint);
        } else {
            EXPECT_EQ(p.engine->RunTo(held + 1), StopReason::Step);
        }
        EXPECT_EQ(p.Pc(), held + 1);
        EXPECT_EQ(p.Cell(0x41), 1); // the held instruction ran, once
        EXPECT_EQ(p.Cell(0x43), 3);
    }
}

// Timer 1 interrupts a loop; the handler counts its entries.
constexpr std::string_view kTimerLoop = R"(
        .org  0
        JMP   start
        .org  2
        RETI
        .org  8
vector: INCF  0x42
        BCLR  TIF, 1
        RETI
        .org  0x20
start:  LDL   3
        STA   T1RL
        LDL   0x40
        STA   T1CON             ; timer 1 runs
        BSET  TIE, 1
        BSET  SYSCON, 2         ; interrupts on
loop:   INCF  0x40
        JMP   loop
)";

TEST(Debug, BreakpointOnTheVectorStopsAfterTheEntryBeforeTheHandler) {
    DebuggedProgram p = ManualRun(kTimerLoop);
    p.engine->Debug().SetBreakpoint(p.Label("vector"), true);
    ASSERT_EQ(p.engine->Resume(), StopReason::Breakpoint);
    EXPECT_EQ(p.Pc(), p.Label("vector"));
    EXPECT_EQ(p.Cell(0x42), 0); // the handler's first instruction has not run
    EXPECT_EQ(p.Cpu().sfr.RawRegBit(p.Cpu().Map().syscon, p.Cpu().Map().gieBit), 0);
    const std::uint32_t interrupted = p.Cpu().Pop();
    p.Cpu().Push(interrupted);
    EXPECT_GE(interrupted, p.Label("loop"));
    EXPECT_LE(interrupted, p.Label("loop") + 1);

    ASSERT_EQ(p.engine->StepInstruction(), StopReason::Step);
    EXPECT_EQ(p.Pc(), p.Label("vector") + 1);
    EXPECT_EQ(p.Cell(0x42), 1);
    ASSERT_EQ(p.engine->StepOut(), StopReason::Step); // RETI
    EXPECT_EQ(p.Pc(), interrupted);
}

TEST(Debug, HeldFetchEndsItsPassAsIfNotHeld) {
    // Two chips run the same passes; one stops at a breakpoint on the vector on the way.
    DebuggedProgram held = ManualRun(kTimerLoop);
    DebuggedProgram plain = ManualRun(kTimerLoop);
    held.engine->Debug().SetBreakpoint(held.Label("vector"), true);
    ASSERT_EQ(held.engine->Resume(), StopReason::Breakpoint);
    held.engine->Debug().SetBreakpoint(held.Label("vector"), false);
    const std::uint64_t passes = held.engine->Passes() + 5000;
    while (held.engine->Passes() < passes) {
        ASSERT_EQ(held.engine->RunPass(), 1);
    }
    while (plain.engine->Passes() < passes) {
        ASSERT_EQ(plain.engine->RunPass(), 1);
    }
    EXPECT_EQ(held.Pc(), plain.Pc());
    EXPECT_EQ(held.Cpu().totalCycles, plain.Cpu().totalCycles);
    EXPECT_EQ(held.Cell(0x40), plain.Cell(0x40));
    EXPECT_EQ(held.Cell(0x42), plain.Cell(0x42));
    EXPECT_GT(held.Cell(0x42), 1);
}

// A count written to a common RAM cell, a register and a banked cell of bank 3.
constexpr std::string_view kWrites = R"(
        .org  0
        JMP   start
        .org  0x20
start:  LDBSR 3
loop:   INCF  0x40
        MOVA  0x40
        STA   T1RL
        STA   0x80
        JMP   loop
)";

TEST(Debug, WatchpointsStopAfterTheMatchingWrite) {
    struct Case {
        const char* what;
        int address;
        int matchKind;
        int value;
        int mask;
        int hitLimit;
        int valueAtStop;
    };
    constexpr int kT1rl = -1; // the model's timer-1 reload register
    const Case cases[] = {
        {"register, value", kT1rl, CRamBPM::kMatchAddressAndValue, 3, 0, 0, 3},
        {"common RAM, value", 0x40, CRamBPM::kMatchAddressAndValue, 5, 0, 0, 5},
        {"banked RAM, value", 0x80, CRamBPM::kMatchAddressAndValue, 4, 0, 0, 4},
        {"register, mask", kT1rl, CRamBPM::kMatchAddressAndMaskedValue, 0x6, 0x6, 0, 6},
        {"common RAM, mask", 0x40, CRamBPM::kMatchAddressAndMaskedValue, 0x12, 0x1A, 0, 0x12},
        {"banked RAM, mask", 0x80, CRamBPM::kMatchAddressAndMaskedValue, 0x2, 0x3, 0, 2},
        {"register, hit limit", kT1rl, 0, 0, 0, 4, 5},
        {"common RAM, hit limit", 0x40, 0, 0, 0, 6, 7},
        {"banked RAM, hit limit", 0x80, 0, 0, 0, 2, 3},
        {"value after a hit limit", 0x40, CRamBPM::kMatchAddressAndValue, 9, 0, 1, 9},
    };
    for (const Case& c : cases) {
        DebuggedProgram p = ManualRun(kWrites);
        const int t1rl = p.Cpu().Map().timers[1].reloadLow;
        const int address = c.address == kT1rl ? t1rl : c.address;
        CRamBPM::Entry watch;
        watch.address = address;
        watch.value = c.value;
        watch.mask = c.mask;
        watch.hitLimit = c.hitLimit;
        watch.matchKind = c.matchKind;
        watch.enabled = 1;
        p.engine->Debug().SetWatchpoint(0, watch);
        ASSERT_EQ(p.engine->Resume(), StopReason::Watchpoint) << c.what;
        const int cell = address == 0x80 ? p.Cpu().ReadDataInBank(3, 0x80)
                                         : p.Cell(static_cast<unsigned>(address));
        EXPECT_EQ(cell, c.valueAtStop) << c.what;
        EXPECT_EQ(p.Cpu().dataBreakHit, 0) << c.what;
    }
}

TEST(Debug, CommandsReportTheChipWaitingForAWakeSignal) {
    DebuggedProgram p = ManualRun("HALT\nNOP\n"); // SYSCON bit 1 clear: HALT stops
    ASSERT_EQ(p.engine->StepInstruction(), StopReason::Step);
    EXPECT_EQ(p.engine->StepInstruction(), StopReason::WaitingForWake);
}

} // namespace
} // namespace tq580
