/*
 * Keeps the program-memory breakpoint table with two summaries: anySet_ lets clearing skip a table
 * never written, and enabledCount_ lets AnyEnabled answer without a scan.
 */
#include "peripherals/CRomBPM.h"

#include <algorithm>

namespace tq580 {

static_assert(sizeof(CRomBPM) <= 64, "the table must stay out of the object");

CRomBPM::CRomBPM() : entries_(MakeZeroedArray<Fields>(kEntries)), size_(kEntries) {}

void CRomBPM::ClearBreakpoints() {
    if (anySet_) {
        std::fill_n(entries_.get(), size_, Fields{});
        anySet_ = false;
    }
    enabledCount_ = 0;
}

CRomBPM::Fields CRomBPM::Entry(std::size_t i) const {
    return i < size_ ? entries_[i] : Fields{};
}

void CRomBPM::SetEntry(std::size_t i, const Fields& fields) {
    if (i < size_) {
        // Only the change in enabled state is added, so re-enabling an enabled entry leaves the
        // count as it is.
        enabledCount_ += (fields[kEnabled] != 0 ? 1 : 0) - (entries_[i][kEnabled] != 0 ? 1 : 0);
        entries_[i] = fields;
        anySet_ = true;
    }
}

bool CRomBPM::CountHit(std::size_t i) {
    if (size_ == 0) {
        return false;
    }
    Fields& e = entries_[i % size_];
    if (e[kEnabled] == 0) {
        return false;
    }
    // With limit 2, fetches one and two pass (count 1, 2); the third triggers and resets the
    // count.
    if (e[kHitCount] >= e[kHitLimit]) {
        e[kHitCount] = 0;
        return true;
    }
    ++e[kHitCount];
    return false;
}

} // namespace tq580
