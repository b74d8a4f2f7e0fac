// The peripheral service schedule on the chip's own time: one service per 30 µs of the paced
// chip (3125 services every 396006 passes), exact over any run, and the arithmetic the halted
// chip uses to jump over passes agreeing with the passes taken one by one.

#include "core/ServiceSchedule.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tq580 {
namespace {

// One pass of a halted core: the pass begins, then one check before its clock tick.
bool Pass(ServiceSchedule& schedule) {
    schedule.OnPass();
    return schedule.Due();
}

TEST(ServiceSchedule, ChipTimeGivesExactly3125ServicesEvery396006Passes) {
    ServiceSchedule schedule;
    std::uint64_t services = 0;
    std::uint64_t last = 0;
    for (std::uint64_t pass = 1; pass <= 3 * ServiceSchedule::kPassesPerCycle; ++pass) {
        if (Pass(schedule)) {
            ++services;
            if (last != 0) {
                // 126.72192 passes apart on average: never closer than 126, never wider than 127.
                EXPECT_GE(pass - last, 126u);
                EXPECT_LE(pass - last, 127u);
            }
            last = pass;
        }
        ASSERT_EQ(services, pass * 3125 / 396006) << "pass " << pass;
    }
    EXPECT_EQ(services, 3 * 3125u);
    EXPECT_EQ(schedule.Services(), services);
}

TEST(ServiceSchedule, FurtherChecksInTheSamePassDoNotFireAgain) {
    ServiceSchedule schedule;
    int services = 0;
    for (int pass = 0; pass < 1000; ++pass) {
        schedule.OnPass();
        services += schedule.Due() ? 1 : 0;
        services += schedule.Due() ? 1 : 0; // the second cycle of a two-cycle instruction
    }
    EXPECT_EQ(services, 1000 * 3125 / 396006);
}

TEST(ServiceSchedule, CheckCountFiresOnEveryKthCheckAcrossRestarts) {
    ServiceSchedule schedule;
    schedule.UseCheckCount(50);
    int fired = 0;
    for (int check = 1; check <= 200; ++check) {
        if (check == 120) {
            schedule.Restart(); // a model selection does not restart the count
        }
        if (schedule.Due()) {
            EXPECT_EQ(check % 50, 0) << check;
            ++fired;
        }
    }
    EXPECT_EQ(fired, 4);
}

// Advance and PassesBeforeService against the same passes taken one by one, from several
// phases of both kinds of schedule.
TEST(ServiceSchedule, ArithmeticAgreesWithPassesOneByOne) {
    for (std::uint32_t everyNth : {0u, 1u, 7u, 126u}) {
        for (std::uint64_t warmUp : {0u, 1u, 126u, 127u, 5000u}) {
            ServiceSchedule start;
            if (everyNth != 0) {
                start.UseCheckCount(everyNth);
            }
            for (std::uint64_t i = 0; i < warmUp; ++i) {
                Pass(start);
            }
            SCOPED_TRACE(testing::Message() << "every " << everyNth << ", after " << warmUp);

            for (std::uint64_t passes : {0u, 1u, 125u, 127u, 128u, 1000u, 396006u}) {
                ServiceSchedule stepped = start;
                std::uint64_t services = 0;
                for (std::uint64_t i = 0; i < passes; ++i) {
                    services += Pass(stepped) ? 1u : 0u;
                }
                ServiceSchedule jumped = start;
                EXPECT_EQ(jumped.Advance(passes), services) << passes;
                EXPECT_EQ(jumped, stepped) << passes;
            }

            for (std::uint64_t n : {1u, 2u, 3u, 40u}) {
                ServiceSchedule stepped = start;
                const std::uint64_t before = start.PassesBeforeService(n);
                std::uint64_t services = 0;
                for (std::uint64_t i = 0; i < before; ++i) {
                    services += Pass(stepped) ? 1u : 0u;
                }
                EXPECT_EQ(services, n - 1) << n;
                EXPECT_TRUE(Pass(stepped)) << "the n-th service comes in the next pass, n " << n;
            }
        }
    }
}

TEST(ServiceSchedule, APendingServiceFiresAtTheNextCheck) {
    ServiceSchedule schedule;
    for (int i = 0; i < 127; ++i) {
        schedule.OnPass(); // passes that never checked: the service waits
    }
    EXPECT_EQ(schedule.PassesBeforeService(1), 0u);
    ServiceSchedule stepped = schedule;
    ServiceSchedule jumped = schedule;
    std::uint64_t services = 0;
    for (int i = 0; i < 300; ++i) {
        services += Pass(stepped) ? 1u : 0u;
    }
    EXPECT_EQ(jumped.Advance(300), services);
    EXPECT_EQ(jumped, stepped);
}

} // namespace
} // namespace tq580
