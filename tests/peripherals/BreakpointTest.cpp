/*
 * Checks the two breakpoint tables through their public calls only. CRamBPM holds a few write
 * breakpoints; indices 0 to 3 are accepted and others are rejected. CheckWrite(address, value)
 * walks the entries in index order, counts the matches, and returns 1 once an entry triggers.
 * Whether an entry matches depends on enabled, address, matchKind, value and mask, and hitLimit
 * decides whether a match triggers or is only counted. CRomBPM is a flat table of three-field
 * entries that starts zeroed, is zeroed again by ClearBreakpoints and ignores indices past
 * kEntries.
 */
#include "peripherals/CRomBPM.h"
#include "registers/CRamBPM.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq580 {
namespace {

using Entry = CRamBPM::Entry;

// Builds an enabled entry with a zero hit count. The defaults make it trigger on every write to
// its address: matchKind 0 compares the address only, and hitLimit 0 means no matches are let
// through first.
Entry Enabled(std::int32_t address, std::int32_t matchKind = 0, std::int32_t hitLimit = 0,
              std::int32_t value = 0, std::int32_t mask = 0) {
    Entry e;
    e.address = address;
    e.value = value;
    e.mask = mask;
    e.hitLimit = hitLimit;
    e.matchKind = matchKind;
    e.enabled = 1;
    e.hitCount = 0;
    return e;
}

// Gives -1 and records a test failure when the index is rejected, so a rejected index can't pass
// for a zero count.
std::int32_t HitCount(const CRamBPM& bpm, int index) {
    const auto e = bpm.GetBreakpoint(index);
    EXPECT_TRUE(e.has_value());
    return e ? e->hitCount : -1;
}

// ---- CRamBPM ---------------------------------------------------------------------------------

TEST(RamBreakpointTest, NothingTriggersWhileAllEntriesAreDisabled) {
    CRamBPM bpm;
    EXPECT_FALSE(bpm.AnyEnabled());

    // Disabled entries that would match every write below, with nothing left to count.
    for (int i = 0; i < CRamBPM::kBreakpoints; ++i) {
        // Entry i sits at 0x40 + i, inside the address range swept below, so only the disabled
        // flag keeps these entries from matching.
        Entry e = Enabled(0x40 + i);
        e.enabled = 0;
        bpm.SetBreakpoint(i, e);
    }
    EXPECT_FALSE(bpm.AnyEnabled());

    for (int address = 0x30; address < 0x50; ++address) {
        for (int value : {0, 1, 0xFF, -1}) {
            // The values include 0 and -1, so neither a zero nor a sign-extended byte slips past
            // the disabled check.
            ASSERT_EQ(bpm.CheckWrite(address, value), 0) << address << " " << value;
        }
    }
    for (int i = 0; i < CRamBPM::kBreakpoints; ++i) {
        EXPECT_EQ(HitCount(bpm, i), 0) << "entry " << i;
    }
}

TEST(RamBreakpointTest, DisabledEntryIsSkippedWhileAnotherIsEnabled) {
    CRamBPM bpm;
    Entry off = Enabled(0x40);
    off.enabled = 0;
    bpm.SetBreakpoint(0, off);
    // A limit of 100 makes this entry count the write without triggering. A result of 0 with a
    // count of 1 shows the entry was reached and entry 0 was skipped.
    bpm.SetBreakpoint(1, Enabled(0x7F, 0, /*hitLimit=*/100));
    ASSERT_TRUE(bpm.AnyEnabled());

    EXPECT_EQ(bpm.CheckWrite(0x40, 0), 0);
    EXPECT_EQ(HitCount(bpm, 0), 0);
    EXPECT_EQ(bpm.CheckWrite(0x7F, 0), 0);
    EXPECT_EQ(HitCount(bpm, 1), 1);
}

TEST(RamBreakpointTest, AddressOnlyEntryWithNoLimitTriggersOnEveryWriteToItsAddress) {
    // matchKind 0 and any kind other than 1 and 2 compare the address only.
    for (std::int32_t kind : {0, 3, -1, 1000}) {
        CRamBPM bpm;
        bpm.SetBreakpoint(2, Enabled(0x40, kind));
        ASSERT_TRUE(bpm.AnyEnabled());
        for (int n = 0; n < 5; ++n) {
            // Each entry stays enabled after it triggers: with no limit, all five writes return 1.
            EXPECT_EQ(bpm.CheckWrite(0x40, n * 37), 1) << "kind " << kind << " write " << n;
            EXPECT_EQ(bpm.CheckWrite(0x41, n * 37), 0) << "kind " << kind << " write " << n;
        }
        EXPECT_TRUE(bpm.AnyEnabled());
    }
}

TEST(RamBreakpointTest, HitLimitLetsThatManyMatchesPassThenCountsAgain) {
    CRamBPM bpm;
    bpm.SetBreakpoint(0, Enabled(0x10, 0, /*hitLimit=*/2));

    // Trace with limit 2: the first two matches only count (1, 2). The third triggers and resets
    // the count to 0, so the cycle repeats with period 3.
    const std::vector<int> expected{0, 0, 1, 0, 0, 1, 0};
    const std::vector<std::int32_t> countAfter{1, 2, 0, 1, 2, 0, 1};
    for (std::size_t n = 0; n < expected.size(); ++n) {
        // Writes elsewhere between the matches are not counted.
        ASSERT_EQ(bpm.CheckWrite(0x11, 0), 0);
        EXPECT_EQ(bpm.CheckWrite(0x10, 0), expected[n]) << "matching write " << n + 1;
        EXPECT_EQ(HitCount(bpm, 0), countAfter[n]) << "matching write " << n + 1;
    }
    const auto e = bpm.GetBreakpoint(0);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->enabled, 1);
}

// One parameterised case: the entry's kind, value and mask, the write to check, and the result
// CheckWrite should give.
struct ValueCase {
    const char* name;
    std::int32_t matchKind;
    std::int32_t value;
    std::int32_t mask;
    int writeAddress;
    int writeValue;
    int expected;
};

class RamBreakpointValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RamBreakpointValueTest, ComparesValueAsTheMatchKindSays) {
    const ValueCase& c = GetParam();
    CRamBPM bpm;
    // The entry sits at 0x20 with no hit limit, so the result depends only on the address and the
    // value comparison.
    bpm.SetBreakpoint(0, Enabled(0x20, c.matchKind, 0, c.value, c.mask));
    EXPECT_EQ(bpm.CheckWrite(c.writeAddress, c.writeValue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RamBreakpointValueTest,
    ::testing::Values(ValueCase{"ExactEqual", 1, 0x12, 0, 0x20, 0x12, 1},
                      ValueCase{"ExactDifferent", 1, 0x12, 0, 0x20, 0x13, 0},
                      ValueCase{"ExactIgnoresMask", 1, 0x12, 0xF0, 0x20, 0x1F, 0},
                      ValueCase{"ExactNegative", 1, -2, 0, 0x20, -2, 1},
                      ValueCase{"ExactOtherAddress", 1, 0x12, 0, 0x21, 0x12, 0},
                      ValueCase{"MaskedEqualUnderMask", 2, 0x12, 0xF0, 0x20, 0x1F, 1},
                      ValueCase{"MaskedDifferentUnderMask", 2, 0x12, 0xF0, 0x20, 0x22, 0},
                      ValueCase{"MaskedZeroMaskMatchesAnyValue", 2, 0xAB, 0, 0x20, 0x54, 1},
                      ValueCase{"MaskedSignBit", 2, INT32_MIN, INT32_MIN, 0x20, -1, 1},
                      ValueCase{"MaskedSignBitClear", 2, INT32_MIN, INT32_MIN, 0x20, INT32_MAX, 0},
                      ValueCase{"MaskedOtherAddress", 2, 0x12, 0xF0, 0x21, 0x12, 0}),
    [](const ::testing::TestParamInfo<ValueCase>& p) { return std::string(p.param.name); });

TEST(RamBreakpointTest, FirstTriggeringEntryStopsTheCheck) {
    CRamBPM bpm;
    bpm.SetBreakpoint(0, Enabled(0x30, 0, /*hitLimit=*/0));
    // Entry 0 triggers first on every write. Entry 1 is never reached, so its count stays 0 rather
    // than climbing toward 5.
    bpm.SetBreakpoint(1, Enabled(0x30, 0, /*hitLimit=*/5));

    EXPECT_EQ(bpm.CheckWrite(0x30, 0), 1);
    EXPECT_EQ(bpm.CheckWrite(0x30, 0), 1);
    EXPECT_EQ(HitCount(bpm, 0), 0);
    EXPECT_EQ(HitCount(bpm, 1), 0);
}

TEST(RamBreakpointTest, EarlierMatchBelowItsLimitCountsAndTheCheckGoesOn) {
    CRamBPM bpm;
    bpm.SetBreakpoint(0, Enabled(0x30, 0, /*hitLimit=*/3));
    bpm.SetBreakpoint(1, Enabled(0x31, 0, /*hitLimit=*/0)); // other address: untouched
    bpm.SetBreakpoint(2, Enabled(0x30, 0, /*hitLimit=*/4));
    bpm.SetBreakpoint(3, Enabled(0x30, 0, /*hitLimit=*/0));

    // Trace: entry 0 counts to 1 (limit 3), entry 1 is at another address, entry 2 counts to 1
    // (limit 4), and entry 3 has no limit and triggers.
    EXPECT_EQ(bpm.CheckWrite(0x30, 0), 1); // triggered by entry 3
    EXPECT_EQ(HitCount(bpm, 0), 1);
    EXPECT_EQ(HitCount(bpm, 1), 0);
    EXPECT_EQ(HitCount(bpm, 2), 1);
    EXPECT_EQ(HitCount(bpm, 3), 0);

    // Without a triggering entry the matches are still counted and the result is 0.
    bpm.SetBreakpoint(3, Entry{});
    // With entry 3 replaced by a default Entry, no entry triggers. Entries 0 and 2 still count, to
    // 2, and the result is 0.
    EXPECT_EQ(bpm.CheckWrite(0x30, 0), 0);
    EXPECT_EQ(HitCount(bpm, 0), 2);
    EXPECT_EQ(HitCount(bpm, 2), 2);
}

TEST(RamBreakpointTest, ClearBreakpointsDisablesAllAndResetsCounts) {
    CRamBPM bpm;
    for (int i = 0; i < CRamBPM::kBreakpoints; ++i) {
        bpm.SetBreakpoint(i, Enabled(0x50, 0, /*hitLimit=*/10));
    }
    // Every entry has limit 10, so the first write counts each to 1 and none triggers.
    ASSERT_EQ(bpm.CheckWrite(0x50, 0), 0);
    ASSERT_EQ(HitCount(bpm, 3), 1);

    bpm.ClearBreakpoints();
    EXPECT_FALSE(bpm.AnyEnabled());
    for (int i = 0; i < CRamBPM::kBreakpoints; ++i) {
        const auto e = bpm.GetBreakpoint(i);
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->enabled, 0) << "entry " << i;
        EXPECT_EQ(e->hitCount, 0) << "entry " << i;
        // Clearing touches only enabled and hitCount, so an entry can be switched on again with
        // its address intact.
        EXPECT_EQ(e->address, 0x50) << "entry " << i; // the rest of the entry is kept
    }
    EXPECT_EQ(bpm.CheckWrite(0x50, 0), 0);
}

TEST(RamBreakpointTest, EnabledCountFollowsTheSetters) {
    CRamBPM bpm;
    Entry off = Enabled(0x60);
    off.enabled = 0;

    bpm.SetBreakpoint(0, Enabled(0x60));
    bpm.SetBreakpoint(1, Enabled(0x61));
    // Replacing an enabled entry with another enabled one must not raise the enabled count twice.
    // Otherwise disabling entries 0 and 1 would leave AnyEnabled true.
    bpm.SetBreakpoint(1, Enabled(0x62)); // replacing an enabled entry does not count it twice
    bpm.SetBreakpoint(0, off);
    EXPECT_TRUE(bpm.AnyEnabled());
    bpm.SetBreakpoint(1, off);
    EXPECT_FALSE(bpm.AnyEnabled());

    Entry nonZero = Enabled(0x63);
    // Any non-zero enabled value is stored as 1 and makes the entry live.
    nonZero.enabled = 5;
    bpm.SetBreakpoint(2, nonZero);
    EXPECT_TRUE(bpm.AnyEnabled());
    const auto stored = bpm.GetBreakpoint(2);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->enabled, 1);
    EXPECT_EQ(bpm.CheckWrite(0x63, 0), 1);
}

TEST(RamBreakpointTest, IndexOutsideZeroToThreeIsRejected) {
    CRamBPM bpm;
    // Covers both sides of the range and the int extremes. Each call must be a no-op rather than
    // write outside the table.
    for (int index : {-1, 4, INT_MAX, INT_MIN}) {
        bpm.SetBreakpoint(index, Enabled(0x70));
        EXPECT_FALSE(bpm.GetBreakpoint(index).has_value()) << "index " << index;
    }
    EXPECT_FALSE(bpm.AnyEnabled());
    EXPECT_EQ(bpm.CheckWrite(0x70, 0), 0);
    for (int i = 0; i < CRamBPM::kBreakpoints; ++i) {
        const auto e = bpm.GetBreakpoint(i);
        ASSERT_TRUE(e.has_value());
        // No rejected call reached a valid slot: every address stays 0, as in a fresh table.
        EXPECT_EQ(e->address, 0) << "entry " << i;
    }
}

// ---- CRomBPM ---------------------------------------------------------------------------------

TEST(RomBreakpointTest, StartsZeroedAndClearZeroesEntriesThatWereSet) {
    CRomBPM bpm;
    const std::size_t last = CRomBPM::kEntries - 1;
    // A value-initialised Fields, compared with == against the stored entries.
    const CRomBPM::Fields zero{};
    EXPECT_EQ(bpm.Entry(0), zero);
    EXPECT_EQ(bpm.Entry(last), zero);

    bpm.SetEntry(0, {1, 2, 3});
    // Extreme values are stored and read back unchanged.
    bpm.SetEntry(0x1234, {-1, INT32_MIN, INT32_MAX});
    bpm.SetEntry(last, {7, 0, 9});
    EXPECT_EQ(bpm.Entry(0), (CRomBPM::Fields{1, 2, 3}));
    EXPECT_EQ(bpm.Entry(0x1234), (CRomBPM::Fields{-1, INT32_MIN, INT32_MAX}));
    EXPECT_EQ(bpm.Entry(last), (CRomBPM::Fields{7, 0, 9}));
    EXPECT_EQ(bpm.Entry(1), zero);

    bpm.ClearBreakpoints();
    for (std::size_t i = 0; i < CRomBPM::kEntries; ++i) {
        ASSERT_EQ(bpm.Entry(i), zero) << "entry " << i;
    }
}

TEST(RomBreakpointTest, IndexOutsideTheTableIsIgnored) {
    CRomBPM bpm;
    const CRomBPM::Fields zero{};
    // kEntries, one past it and SIZE_MAX: SetEntry ignores each one, and Entry reads back zero
    // Fields instead of touching memory outside the table.
    for (std::size_t i : {CRomBPM::kEntries, CRomBPM::kEntries + 1, SIZE_MAX}) {
        bpm.SetEntry(i, {4, 5, 6});
        EXPECT_EQ(bpm.Entry(i), zero) << "index " << i;
    }
    // The edge entries stay zero, so an ignored index did not wrap onto the first or last slot.
    EXPECT_EQ(bpm.Entry(CRomBPM::kEntries - 1), zero);
    EXPECT_EQ(bpm.Entry(0), zero);
}

} // namespace
} // namespace tq580
