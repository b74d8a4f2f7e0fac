/*
 * Formats one assembly error as text, and keeps collected errors tagged with a statement number so
 * that InSourceOrder can return them sorted by statement, whichever pass reported them.
 */
#include "asm/Diagnostics.h"

#include <algorithm>

namespace tq580 {

std::string AsmError::ToString() const {
    const std::string place = line > 0 ? file + ":" + std::to_string(line) : file;
    return place + ": error: " + message;
}

namespace assembly {

void Diagnostics::Error(const Origin& where, std::size_t statement, std::string message) {
    if (!where.note.empty()) {
        // The macro note goes into the message text itself, so AsmError needs no field for it.
        message += " (" + where.note + ")";
    }
    entries_.push_back({statement, {where.file, where.line, std::move(message)}});
}

std::vector<AsmError> Diagnostics::InSourceOrder() const {
    std::vector<Entry> sorted = entries_;
    // stable_sort keeps errors of the same statement in the order they were reported.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.statement < b.statement; });
    std::vector<AsmError> errors;
    errors.reserve(sorted.size());
    for (Entry& entry : sorted) {
        errors.push_back(std::move(entry.error));
    }
    return errors;
}

} // namespace assembly
} // namespace tq580
