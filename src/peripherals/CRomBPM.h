#pragma once

#include "platform/ZeroedArray.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tq580 {

// Per-address breakpoint table for program memory: one entry of three 32-bit fields for each
// of the 0x20000 code addresses. The fields are left to the debugger to define.
//
// The table (1.5 MiB) lives on the heap, allocated once at construction, so the object itself
// is small enough to create on a thread stack. It is allocated as zeros and cleared only after
// an entry was set, so a table nobody uses never touches its memory.
class CRomBPM {
public:
    static constexpr std::size_t kEntries = 0x20000;
    using Fields = std::array<std::int32_t, 3>;

    // All entries start at zero.
    CRomBPM();
    virtual ~CRomBPM() = default;

    // Zeroes all three fields of every entry.
    void ClearBreakpoints();

    // The fields of entry i; all zero for i outside the table.
    [[nodiscard]] Fields Entry(std::size_t i) const;

    // Replaces the fields of entry i; ignored for i outside the table.
    void SetEntry(std::size_t i, const Fields& fields);

private:
    // Always kEntries long, except in a moved-from object, where it is empty (and every
    // accessor then behaves as for an out-of-range index).
    ZeroedArray<Fields> entries_;
    std::size_t size_ = 0;
    bool anySet_ = false; // an entry was set since the table was last all zero
};

} // namespace tq580
