/*
 * Keeps four write breakpoints along with enabledCount_, which the setters update so that
 * AnyEnabled is one comparison.
 */
#include "registers/CRamBPM.h"

namespace tq580 {

namespace {

bool Matches(const CRamBPM::Entry& e, std::int32_t address, std::int32_t value) {
    if (e.address != address) {
        return false;
    }
    switch (e.matchKind) {
    case CRamBPM::kMatchAddressAndValue:
        return e.value == value;
    case CRamBPM::kMatchAddressAndMaskedValue:
        return (e.value & e.mask) == (value & e.mask);
    default:
        return true;
    }
}

bool IsValidIndex(int index) {
    return index >= 0 && index < CRamBPM::kBreakpoints;
}

} // namespace

int CRamBPM::CheckWrite(int address, int value) {
    if (enabledCount_ == 0) {
        return 0;
    }
    for (Entry& e : entries_) {
        if (e.enabled == 0 || !Matches(e, address, value)) {
            continue;
        }
        // With hitLimit 2, matching writes raise hitCount to 1 and then 2, and the third matching
        // write triggers; a limit of 0 or less triggers on every match.
        if (e.hitCount >= e.hitLimit) {
            e.hitCount = 0;
            return 1;
        }
        // hitCount < hitLimit here, so the increment cannot overflow.
        ++e.hitCount;
    }
    return 0;
}

void CRamBPM::ClearBreakpoints() {
    for (Entry& e : entries_) {
        e.enabled = 0;
        e.hitCount = 0;
    }
    enabledCount_ = 0;
}

void CRamBPM::SetBreakpoint(int index, const Entry& e) {
    if (!IsValidIndex(index)) {
        return;
    }
    Entry& slot = entries_[static_cast<std::size_t>(index)];
    const bool wasEnabled = slot.enabled != 0;
    slot = e;
    slot.enabled = e.enabled != 0 ? 1 : 0;
    // Only the change in enabled state is added, so replacing an enabled entry with another
    // enabled one leaves the count as it was.
    enabledCount_ += (slot.enabled != 0 ? 1 : 0) - (wasEnabled ? 1 : 0);
}

std::optional<CRamBPM::Entry> CRamBPM::GetBreakpoint(int index) const {
    if (!IsValidIndex(index)) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(index)];
}

} // namespace tq580
