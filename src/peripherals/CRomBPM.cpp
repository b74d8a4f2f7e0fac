#include "peripherals/CRomBPM.h"

#include <algorithm>

namespace tq580 {

static_assert(sizeof(CRomBPM) <= 64, "the table must stay out of the object");

CRomBPM::CRomBPM() : entries_(kEntries, Fields{}) {}

void CRomBPM::ClearBreakpoints() {
    std::fill(entries_.begin(), entries_.end(), Fields{});
}

CRomBPM::Fields CRomBPM::Entry(std::size_t i) const {
    return i < entries_.size() ? entries_[i] : Fields{};
}

void CRomBPM::SetEntry(std::size_t i, const Fields& fields) {
    if (i < entries_.size()) {
        entries_[i] = fields;
    }
}

} // namespace tq580
