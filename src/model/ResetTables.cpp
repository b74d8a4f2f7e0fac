/*
 * Keeps each model's reset register writes as constant arrays and hands out the matching one as a
 * span over that static storage. The RK7021/RK7022 and RK7030 tables are built at compile time
 * from the shared table A, then the RK7030 port-2 writes where they apply, then the one SYSCON
 * write, so SYSCON always comes last. Family kFamily1 gets kSecondFamily whatever the model index;
 * family kFamily3 picks by model index; any other family gets an empty span.
 */
#include "model/ResetTables.h"

#include "model/ChipModels.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace tq580 {
namespace {

using K = ResetWrite::Kind;

// clang-format off
constexpr ResetWrite kRk7040[] = {
    {1, 0}, {2, 0}, {6, 0}, {5, 0}, {4, 128}, {17, 128}, {11, 0}, {12, 0}, {13, 0},
    {15, 192}, {33, 240}, {49, 255}, {50, 0}, {51, 255}, {55, 255}, {56, 0}, {57, 255},
    {58, 255}, {59, 0}, {60, 255}, {48, 0}, {52, 0}, {34, 0}, {37, 0}, {42, 0}, {44, 0},
    {54, 0}, {53, 0}, {36, 0}, {63, 51},
    {32, 0, K::SysconFromWord12Bit9},
};

// RK7021, RK7022 and RK7030 share this table; RK7030 also resets its P2 before SYSCON.
constexpr ResetWrite kTableA[] = {
    {1, 0}, {2, 0}, {6, 0}, {5, 0}, {4, 128}, {11, 0}, {12, 0}, {13, 0}, {15, 48},
    {51, 240}, {16, 255}, {41, 0}, {45, 255}, {17, 255}, {46, 0}, {47, 255}, {32, 0},
    {42, 0}, {9, 0}, {35, 0}, {39, 0}, {44, 0}, {43, 0}, {34, 0},
};
// Inserted between table A and its SYSCON write only in kRk7030, so that P2 is reset before
// SYSCON.
constexpr ResetWrite kRk7030Port2[] = {{18, 255}, {48, 0}, {49, 255}};
constexpr ResetWrite kTableASyscon[] = {{52, 0, K::SysconFromWord12Bit9}};

constexpr ResetWrite kRk7050[] = {
    {1, 0}, {2, 0}, {4, 128}, {5, 0}, {6, 0}, {9, 0}, {11, 0}, {12, 0}, {13, 0}, {32, 0},
    {33, 0}, {34, 0}, {35, 0}, {39, 0}, {41, 14}, {42, 0}, {43, 0}, {44, 0}, {45, 0},
    {46, 3}, {16, 255}, {17, 255}, {47, 0}, {48, 112}, {15, 48},
    {49, 0, K::SysconFromWord12Bit1},
};

constexpr ResetWrite kSecondFamily[] = {
    {1, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 128}, {11, 0}, {12, 0}, {13, 0}, {15, 48},
    {32, 32}, {33, 4}, {34, 0}, {35, 255}, {36, 255}, {37, 255}, {38, 51}, {41, 2},
    {42, 0}, {43, 0}, {44, 0}, {45, 0}, {46, 0}, {47, 0}, {48, 240}, {52, 0},
    {54, 6, K::ClearBit}, {54, 7, K::ClearBit},
    {56, 0}, {57, 0}, {58, 0}, {59, 0}, {62, 51}, {63, 0},
    {14, 0, K::SysconFromImageEnd},
};
// clang-format on

template <std::size_t... N>
constexpr auto Concat(const ResetWrite (&... parts)[N]) {
    // The array length is the sum of all part lengths; each fold step copies one part at offset i
    // and then advances i by that part's length. For example, table A (24 writes) plus the port-2
    // writes (3) plus SYSCON (1) gives 28 writes, with SYSCON at index 27.
    std::array<ResetWrite, (N + ...)> all{};
    std::size_t i = 0;
    ((std::copy(std::begin(parts), std::end(parts), all.begin() + static_cast<std::ptrdiff_t>(i)),
      i += N),
     ...);
    return all;
}

// 25 writes: table A, then the SYSCON write from bit 9 of program word 12.
constexpr auto kRk7021 = Concat(kTableA, kTableASyscon);
constexpr auto kRk7030 = Concat(kTableA, kRk7030Port2, kTableASyscon);

} // namespace

std::span<const ResetWrite> ResetTableFor(int family, std::uint8_t modelIndex) {
    if (family == kFamily1) {
        return kSecondFamily;
    }
    // Families other than kFamily1 and kFamily3 reset no registers through a table.
    if (family != kFamily3) {
        return {};
    }
    // Index 3 and any index above 4 fall through to the default case and get an empty table.
    switch (modelIndex) {
    case 0: // RK7040
        return kRk7040;
    case 1: // RK7021, RK7022
        return kRk7021;
    case 2: // RK7030
        return kRk7030;
    case 4: // RK7050
        return kRk7050;
    default: // RK7030P and names outside the table
        return {};
    }
}

} // namespace tq580
