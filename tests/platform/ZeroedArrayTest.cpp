// Arrays that start as zeros without being written, and clearing that hands whole pages back:
// every byte of the range reads zero afterwards, and no byte outside it changes.
#include "platform/ZeroedArray.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tq580 {
namespace {

TEST(ZeroedArray, StartsAsZeros) {
    const auto words = MakeZeroedArray<std::uint16_t>(0x200000);
    for (std::size_t i = 0; i < 0x200000; i += 4093) {
        ASSERT_EQ(words[i], 0) << i;
    }
}

TEST(ZeroedArray, ClearingZeroesTheRangeAndNothingElse) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t kBytes = 1 << 20;
    auto bytes = MakeZeroedArray<std::uint8_t>(kBytes);
    struct Case {
        std::size_t offset; // where the cleared range starts
        std::size_t length;
    };
    // Within one page, across one boundary, many whole pages with ragged ends, the whole array.
    for (const Case c : {Case{5, 100}, Case{page - 3, 10}, Case{7, 9 * page + 11},
                         Case{3 * page, 4 * page}, Case{0, kBytes}}) {
        for (std::size_t i = 0; i < kBytes; ++i) {
            bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
        }
        ClearBytes(bytes.get() + c.offset, c.length);
        for (std::size_t i = 0; i < kBytes; ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.length;
            ASSERT_EQ(bytes[i], inside ? 0 : i % 251 + 1)
                << "byte " << i << " clearing " << c.length << " from " << c.offset;
        }
    }
}

} // namespace
} // namespace tq580
