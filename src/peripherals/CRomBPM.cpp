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
}

CRomBPM::Fields CRomBPM::Entry(std::size_t i) const {
    return i < size_ ? entries_[i] : Fields{};
}

void CRomBPM::SetEntry(std::size_t i, const Fields& fields) {
    if (i < size_) {
        entries_[i] = fields;
        anySet_ = true;
    }
}

} // namespace tq580
