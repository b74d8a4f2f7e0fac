#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace tq580 {

// Data-write breakpoints: four entries checked against every register and RAM write of the
// core. Callers guard the check with AnyEnabled() so that, with no breakpoint enabled (the
// usual case), a write costs one load and one branch:
//
//     if (bpm.AnyEnabled() && bpm.CheckWrite(address, value)) { ... }
class CRamBPM {
public:
    // What counts as a match for Entry::matchKind.
    static constexpr std::int32_t kMatchAddressAndValue = 1;
    static constexpr std::int32_t kMatchAddressAndMaskedValue = 2;
    // Any other matchKind compares the address only.

    struct Entry {
        std::int32_t address = 0;   // data address or register index to watch
        std::int32_t value = 0;     // value compared for matchKind 1 and 2
        std::int32_t mask = 0;      // bits of value compared for matchKind 2
        std::int32_t hitLimit = 0;  // matching writes let pass before the entry triggers
        std::int32_t matchKind = 0; // see the constants above
        std::int32_t enabled = 0;   // 0 or 1
        std::int32_t hitCount = 0;  // matching writes let pass so far
    };
    static_assert(std::is_standard_layout_v<Entry> && sizeof(Entry) == 7 * sizeof(std::int32_t));

    static constexpr int kBreakpoints = 4;

    virtual ~CRamBPM() = default;

    // True when at least one entry is enabled; CheckWrite can only return 1 then.
    [[nodiscard]] bool AnyEnabled() const { return enabledCount_ != 0; }

    // Checks a write against entries 0 to 3 in order. Returns 1 when an entry triggers, else 0.
    // A matching entry whose hitCount has reached hitLimit triggers: its hitCount goes back to 0
    // and the check stops there. A matching entry below its limit counts the hit and the check
    // goes on with the next entry. Triggering does not disable the entry.
    int CheckWrite(int address, int value);

    // Disables every entry and resets every hit count.
    void ClearBreakpoints();

    // Replaces entry index (0..3) with e, hitCount included; other indexes are ignored.
    // enabled is stored as 0 or 1 (any non-zero value enables the entry).
    void SetBreakpoint(int index, const Entry& e);

    // A copy of entry index, or std::nullopt when index is not 0..3. Returning an optional
    // copy rather than a reference means a bad index can neither read out of range nor be
    // mistaken for a real entry.
    [[nodiscard]] std::optional<Entry> GetBreakpoint(int index) const;

private:
    std::array<Entry, kBreakpoints> entries_{};
    int enabledCount_ = 0; // number of entries with enabled != 0, kept by the setters
};

} // namespace tq580
