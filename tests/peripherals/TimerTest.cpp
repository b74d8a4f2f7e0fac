// The three down-counting timers as single units: load, tick, overflow, the counting gate and
// the start that a control-register write performs before the value is stored.

#include "core/CCpu.h"
#include "core/ChipFixture.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tq580 {
namespace {

using test::ChipModel;
using test::MakeChip;

// Where one timer's registers live on one model.
struct TimerPlace {
    unsigned control;
    int selectShift;
    int runBit;
    int startBit; // bit of the written value that starts it (family 1's timer 2: 7)
    unsigned reloadLow;
    unsigned reloadHigh; // timer 0 only; 0 for none
};

struct Layout {
    ChipModel model;
    TimerPlace timers[3];
};

const std::vector<Layout> kLayouts{
    {{kFamily3, "RK7040"}, {{37, 0, 3, 3, 38, 39}, {42, 0, 3, 3, 43, 0}, {44, 0, 3, 3, 45, 0}}},
    {{kFamily3, "RK7021"}, {{35, 0, 3, 3, 36, 37}, {35, 4, 6, 6, 38, 0}, {39, 0, 3, 3, 40, 0}}},
    {{kFamily3, "RK7030"}, {{35, 0, 3, 3, 36, 37}, {35, 4, 6, 6, 38, 0}, {39, 0, 3, 3, 40, 0}}},
    {{kFamily3, "RK7030P"}, {{35, 0, 3, 3, 36, 37}, {35, 4, 6, 6, 38, 0}, {39, 0, 3, 3, 40, 0}}},
    {{kFamily3, "RK7050"}, {{35, 0, 3, 3, 36, 37}, {35, 4, 6, 6, 38, 0}, {39, 0, 3, 3, 40, 0}}},
    {{kFamily1, "RK7030"}, {{52, 0, 3, 3, 49, 50}, {52, 4, 6, 6, 51, 0}, {54, 5, 3, 7, 17, 0}}},
};

constexpr std::uint32_t kPrescale[3][4] = {{1, 4, 16, 64}, {4, 16, 64, 256}, {1, 2, 4, 8}};

CTimer& Timer(CCpu& cpu, int n) {
    return cpu.timers[static_cast<std::size_t>(n)];
}

// Ticks until the overflow flag is raised; returns how many ticks that took (0: never within
// the limit). The flag is consumed.
std::uint64_t TicksToOverflow(CCpu& cpu, int n, std::uint64_t limit) {
    for (std::uint64_t i = 1; i <= limit; ++i) {
        Timer(cpu, n).Tick();
        if (Timer(cpu, n).TakeOverflow()) {
            return i;
        }
    }
    return 0;
}

void SetReload(CCpu& cpu, const TimerPlace& t, int reload) {
    cpu.sfr.WriteReg(t.reloadLow, reload & 0xFF);
    if (t.reloadHigh != 0) {
        cpu.sfr.WriteReg(t.reloadHigh, (reload >> 8) & 0xFF);
    }
}

// Control value with timer t's select and, when `start`, its start bit (and on family 1's
// timer 2 also its run bit, so that it counts).
int Control(const TimerPlace& t, int select, bool start) {
    int v = select << t.selectShift;
    if (start) {
        v |= (1 << t.startBit) | (1 << t.runBit);
    }
    return v;
}

::testing::Message Describe(const Layout& l, int n) {
    return ::testing::Message() << l.model << " timer " << n;
}

TEST(TimerLoadTest, CounterIsReloadPlusOneTimesThePrescaleReadNow) {
    for (const Layout& l : kLayouts) {
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(Describe(l, n));
            const TimerPlace& t = l.timers[n];
            auto cpu = MakeChip(l.model);
            const int reload = n == 0 ? 0x1234 : 0x56;
            SetReload(*cpu, t, reload);
            for (int select = 0; select < 4; ++select) {
                cpu->sfr.WriteReg(t.control, Control(t, select, false));
                Timer(*cpu, n).overflow = 1;
                Timer(*cpu, n).Load();
                EXPECT_EQ(Timer(*cpu, n).counter,
                          static_cast<std::uint32_t>(reload + 1) * kPrescale[n][select])
                    << "select " << select;
                EXPECT_EQ(Timer(*cpu, n).overflow, 1); // a load leaves the flag alone
            }
        }
    }
}

struct PeriodCase {
    int timer;
    int reload;
    int select;
    std::uint64_t period;
};

TEST(TimerPeriodTest, OverflowComesEveryLoadedCountPlusOneTicks) {
    const std::vector<PeriodCase> cases{
        {2, 0, 0, 2},       {2, 255, 3, 2049}, {1, 0, 0, 5}, // prescale 4, not 1
        {1, 255, 3, 65537}, {0, 0, 0, 2},      {0, 0xFFFF, 3, 4194305},
    };
    for (const Layout& l : {kLayouts[0], kLayouts[2], kLayouts[5]}) {
        for (const PeriodCase& c : cases) {
            SCOPED_TRACE(Describe(l, c.timer) << " reload " << c.reload << " select " << c.select);
            const TimerPlace& t = l.timers[c.timer];
            auto cpu = MakeChip(l.model);
            SetReload(*cpu, t, c.reload);
            cpu->sfr.WriteReg(t.control, Control(t, c.select, false));
            cpu->sfr.WriteReg(t.control, Control(t, c.select, true)); // starts: loads
            EXPECT_EQ(Timer(*cpu, c.timer).counter, c.period - 1);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(TicksToOverflow(*cpu, c.timer, c.period + 1), c.period) << "period " << k;
            }
        }
    }
}

TEST(TimerTickTest, UnloadedTimerOverflowsOnItsFirstTickAndTakeOverflowConsumesTheFlag) {
    auto cpu = MakeChip(kLayouts[2].model);
    const TimerPlace& t = kLayouts[2].timers[2];
    SetReload(*cpu, t, 3);
    ASSERT_EQ(cpu->timers[2].counter, 0u);
    cpu->timers[2].Tick();
    EXPECT_EQ(cpu->timers[2].overflow, 1);
    EXPECT_EQ(cpu->timers[2].counter, 4u); // reloaded on the overflowing tick
    EXPECT_TRUE(cpu->timers[2].TakeOverflow());
    EXPECT_EQ(cpu->timers[2].overflow, 0);
    EXPECT_FALSE(cpu->timers[2].TakeOverflow());
    cpu->timers[2].Tick();
    EXPECT_EQ(cpu->timers[2].counter, 3u);
    EXPECT_FALSE(cpu->timers[2].TakeOverflow());
}

// A halted chip moves timer 1 by many ticks at once: the counter and the flag end as the same
// ticks one by one leave them, across any number of reloads.
TEST(TimerTickTest, AdvanceEqualsTheSameTicksOneByOne) {
    const TimerPlace& t = kLayouts[2].timers[1];
    for (int reload : {0, 3, 255}) {
        for (int select : {0, 3}) {
            for (std::uint64_t ticks : {0u, 1u, 4u, 5u, 6u, 17u, 1000u, 70000u}) {
                SCOPED_TRACE(testing::Message()
                             << "reload " << reload << " select " << select << " ticks " << ticks);
                auto stepped = MakeChip(kLayouts[2].model);
                SetReload(*stepped, t, reload);
                stepped->sfr.WriteReg(t.control, Control(t, select, false));
                stepped->sfr.WriteReg(t.control, Control(t, select, true));
                Timer(*stepped, 1).Tick(); // from a counter in the middle of its period
                stepped->timers[1].overflow = 0;
                auto jumped = MakeChip(kLayouts[2].model);
                SetReload(*jumped, t, reload);
                jumped->sfr.WriteReg(t.control, Control(t, select, true));
                jumped->timers[1].counter = stepped->timers[1].counter;

                for (std::uint64_t i = 0; i < ticks; ++i) {
                    stepped->timers[1].Tick();
                }
                jumped->timers[1].Advance(ticks);
                EXPECT_EQ(jumped->timers[1].counter, stepped->timers[1].counter);
                EXPECT_EQ(jumped->timers[1].overflow, stepped->timers[1].overflow);
            }
        }
    }
}

TEST(TimerTickTest, ModelSelectionResetsCounterAndOverflow) {
    auto cpu = MakeChip(kLayouts[0].model);
    SetReload(*cpu, kLayouts[0].timers[1], 9);
    for (int n = 0; n < 3; ++n) {
        Timer(*cpu, n).Load();
        Timer(*cpu, n).overflow = 1;
    }
    ASSERT_NE(cpu->timers[1].counter, 0u);
    cpu->SelectModel(16, 1, kFamily3, "RK7040", 0, 0, 0);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Timer(*cpu, n).counter, 0u) << "timer " << n;
        EXPECT_EQ(Timer(*cpu, n).overflow, 0) << "timer " << n;
    }
}

// ---- The start performed by the control-register write ----------------------------------------

TEST(TimerStartTest, StartLoadsWithTheSelectStoredBeforeTheWrite) {
    for (const Layout& l : kLayouts) {
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(Describe(l, n));
            const TimerPlace& t = l.timers[n];
            auto cpu = MakeChip(l.model);
            SetReload(*cpu, t, 9);
            cpu->sfr.WriteReg(t.control, Control(t, 1, false));
            ASSERT_EQ(Timer(*cpu, n).counter, 0u); // no start without the start bit
            cpu->sfr.WriteReg(t.control, Control(t, 2, true));
            EXPECT_EQ(Timer(*cpu, n).counter, 10 * kPrescale[n][1]);
            // The new select applies from the first reload.
            EXPECT_EQ(TicksToOverflow(*cpu, n, 10 * kPrescale[n][1] + 1), 10 * kPrescale[n][1] + 1);
            EXPECT_EQ(Timer(*cpu, n).counter, 10 * kPrescale[n][2]);
        }
    }
}

TEST(TimerStartTest, RunningOrStoppedTimerIsNotReloadedUntilStartedAgain) {
    for (const Layout& l : kLayouts) {
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(Describe(l, n));
            const TimerPlace& t = l.timers[n];
            auto cpu = MakeChip(l.model);
            SetReload(*cpu, t, 9);
            cpu->sfr.WriteReg(t.control, Control(t, 0, true));
            const std::uint32_t loaded = Timer(*cpu, n).counter;
            ASSERT_EQ(loaded, 10 * kPrescale[n][0]);
            Timer(*cpu, n).Tick();
            Timer(*cpu, n).Tick();

            // Run bit written again while set, with another select and reload: no reload.
            SetReload(*cpu, t, 99);
            cpu->sfr.WriteReg(t.control, Control(t, 3, true));
            EXPECT_EQ(Timer(*cpu, n).counter, loaded - 2);

            // Stopping keeps the counter and a pending overflow.
            Timer(*cpu, n).overflow = 1;
            cpu->sfr.WriteReg(t.control, Control(t, 3, false));
            EXPECT_EQ(Timer(*cpu, n).counter, loaded - 2);
            EXPECT_EQ(Timer(*cpu, n).overflow, 1);

            // Starting again reloads, with what is stored now.
            cpu->sfr.WriteReg(t.control, Control(t, 0, true));
            EXPECT_EQ(Timer(*cpu, n).counter, 100 * kPrescale[n][3]);
            EXPECT_EQ(Timer(*cpu, n).overflow, 1);
        }
    }
}

TEST(TimerStartTest, OneWriteToTheSharedControlCanStartTimers0And1) {
    for (const Layout& l : {kLayouts[1], kLayouts[2], kLayouts[3], kLayouts[4], kLayouts[5]}) {
        SCOPED_TRACE(l.model);
        const unsigned control = l.timers[0].control;
        auto cpu = MakeChip(l.model);
        SetReload(*cpu, l.timers[0], 0x0102);
        SetReload(*cpu, l.timers[1], 0x03);
        cpu->sfr.WriteReg(control, 0x21); // selects: timer 0 1, timer 1 2
        cpu->sfr.WriteReg(control, 0x48);
        EXPECT_EQ(cpu->timers[0].counter, 0x103u * 4);
        EXPECT_EQ(cpu->timers[1].counter, 4u * 64);

        // Timer-1 bits alone start and run timer 1 only.
        auto one = MakeChip(l.model);
        one->clock.Tick();
        SetReload(*one, l.timers[0], 0x0102);
        SetReload(*one, l.timers[1], 0x03);
        one->sfr.WriteReg(control, 0xF0);
        EXPECT_EQ(one->timers[0].counter, 0u);
        EXPECT_EQ(one->timers[1].counter, 4u * 4); // loaded with the stored select 0
        EXPECT_FALSE(one->timers[0].IsCounting());
        EXPECT_TRUE(one->timers[1].IsCounting());
    }
}

// Family 1's timer 2 is started by bit 7 of the written value while the stored run bit (3) is
// 0; counting still needs bit 3.
TEST(TimerStartTest, Family1Timer2StartsOnBit7OfTheWrittenValue) {
    struct Case {
        int stored;
        int written;
        bool loads;
    };
    const std::vector<Case> cases{
        {0x00, 0x80, true},  {0x00, 0x88, true},  {0x80, 0x80, true},
        {0x00, 0x08, false}, {0x08, 0x88, false}, {0x08, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << " written " << c.written);
        auto cpu = MakeChip("RK7030", kFamily1);
        cpu->clock.Tick();
        cpu->sfr.WriteReg(17, 4);
        cpu->sfr.regs[54] = c.stored | 0x40; // select 2
        cpu->sfr.WriteReg(54, c.written);
        EXPECT_EQ(cpu->timers[2].counter, c.loads ? 5u * 4 : 0u);
        EXPECT_EQ(cpu->timers[2].IsCounting(), (c.written & 0x08) != 0);
    }
}

// ---- The counting gate
// ---------------------------------------------------------------------------

TEST(TimerGateTest, CountsWithRunBitNoInhibitAndTheSubTick) {
    for (const Layout& l : kLayouts) {
        for (int n = 0; n < 3; ++n) {
            SCOPED_TRACE(Describe(l, n));
            const TimerPlace& t = l.timers[n];
            auto cpu = MakeChip(l.model);
            const int run = 1 << t.runBit;
            cpu->sfr.WriteReg(t.control, run);
            EXPECT_FALSE(Timer(*cpu, n).IsCounting()); // no sub tick yet
            cpu->clock.Tick();
            ASSERT_EQ(cpu->clock.SubTick(), 1);
            EXPECT_TRUE(Timer(*cpu, n).IsCounting());

            // Bit 2 of the control register inhibits timer 0 only.
            cpu->sfr.WriteReg(t.control, run | 0x04);
            EXPECT_EQ(Timer(*cpu, n).IsCounting(), n != 0);
            cpu->sfr.WriteReg(t.control, 0x04);
            EXPECT_FALSE(Timer(*cpu, n).IsCounting());
            cpu->sfr.WriteReg(t.control, run);
            cpu->clock.subTick = 0;
            EXPECT_FALSE(Timer(*cpu, n).IsCounting());
        }
    }
}

TEST(TimerGateTest, Model0TimersReadTheMainArrayWhileTheWindowIsSelected) {
    auto cpu = MakeChip("RK7040");
    CSFRRam& sfr = cpu->sfr;
    cpu->clock.Tick();
    sfr.WriteReg(38, 2);
    sfr.WriteReg(37, 0x08);
    sfr.WriteReg(32, 0x80);
    sfr.WriteReg(37, 0x04); // window copy: inhibit and no run bit
    sfr.WriteReg(38, 0x70);
    EXPECT_TRUE(cpu->timers[0].IsCounting());
    EXPECT_EQ(TicksToOverflow(*cpu, 0, 10), 4u);
    EXPECT_EQ(cpu->timers[0].counter, 3u);
}

} // namespace
} // namespace tq580
