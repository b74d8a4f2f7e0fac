#pragma once

#include "platform/ZeroedArray.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tq580 {

// Per-address breakpoint table for program memory: one entry of three 32-bit fields for each
// of the 0x20000 code addresses. The fields of an entry:
//   [kEnabled]  non-zero: the debugger stops before the instruction at this address runs;
//   [kHitLimit] fetches of the address let pass before the entry triggers (0: every one);
//   [kHitCount] fetches let pass so far; goes back to 0 when the entry triggers.
// This counts as the data-write watch (CRamBPM) does, so both kinds of breakpoint behave alike.
//
// The table (1.5 MiB) lives on the heap, allocated once at construction, so the object itself
// is small enough to create on a thread stack. It is allocated as zeros and cleared only after
// an entry was set, so a table nobody uses never touches its memory.
class CRomBPM {
public:
    static constexpr std::size_t kEntries = 0x20000;
    using Fields = std::array<std::int32_t, 3>;
    static constexpr std::size_t kEnabled = 0;
    static constexpr std::size_t kHitLimit = 1;
    static constexpr std::size_t kHitCount = 2;

    // All entries start at zero.
    CRomBPM();
    virtual ~CRomBPM() = default;

    // Zeroes all three fields of every entry.
    void ClearBreakpoints();

    // The fields of entry i; all zero for i outside the table.
    [[nodiscard]] Fields Entry(std::size_t i) const;

    // Replaces the fields of entry i; ignored for i outside the table.
    void SetEntry(std::size_t i, const Fields& fields);

    // True when some entry is enabled: with none, nobody needs to look at a fetch.
    [[nodiscard]] bool AnyEnabled() const { return enabledCount_ != 0; }

    // A fetch of address i (masked to the table): true when its entry is enabled and has let
    // its hit limit pass; the hit is counted either way.
    bool CountHit(std::size_t i);

private:
    // Always kEntries long, except in a moved-from object, where it is empty (and every
    // accessor then behaves as for an out-of-range index).
    ZeroedArray<Fields> entries_;
    std::size_t size_ = 0;
    bool anySet_ = false;  // an entry was set since the table was last all zero
    int enabledCount_ = 0; // entries with a non-zero kEnabled field, kept by the setters
};

} // namespace tq580
