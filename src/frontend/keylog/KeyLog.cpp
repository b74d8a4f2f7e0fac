/*
 * Keeps the last key labels in a bounded queue and derives each one's shown strength from its
 * place in the row and its age on the caller's clock.
 */
#include "frontend/keylog/KeyLog.h"

#include <algorithm>

namespace tq580 {

void KeyLog::Push(std::string label, Millis now) {
    // Dropping the front before appending keeps the queue at no more than kCapacity entries, with
    // index 0 always the oldest.
    if (m_entries.size() == kCapacity) {
        m_entries.pop_front();
    }
    m_entries.push_back(Entry{std::move(label), now});
}

void KeyLog::Clear() {
    m_entries.clear();
}

std::vector<std::string> KeyLog::Labels() const {
    std::vector<std::string> labels;
    labels.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        labels.push_back(entry.label);
    }
    return labels;
}

KeyLog::Millis KeyLog::Age(std::size_t i, Millis now) const {
    return std::max(Millis{0}, now - At(i).pressedAt);
}

double KeyLog::Opacity(std::size_t i, Millis now) const {
    // Place: steps of equal size from the newest (1) to the oldest a full log can hold.
    const auto fromNewest = static_cast<double>(Size() - 1 - i);
    // The step is set by kCapacity and not by Size(): in a full log the oldest (fromNewest 11)
    // gets 1 - 11 * 0.65 / 11 = 0.35, while the oldest of three gets 1 - 2 * 0.65 / 11, about
    // 0.88.
    const double place =
        1.0 - fromNewest * (1.0 - kOldestPlaceOpacity) / static_cast<double>(kCapacity - 1);
    // Age: 1 until the fade starts, then straight down to the aged strength.
    const Millis age = Age(i, now);
    double aged = 1.0;
    if (age >= kFadeEnd) {
        aged = kAgedOpacity;
    } else if (age > kFadeStart) {
        // Example: at an age of 6000 ms part is 2000 / 4000 = 0.5 and aged is 1 - 0.5 * 0.5 =
        // 0.75.
        const double part = static_cast<double>((age - kFadeStart).count()) /
                            static_cast<double>((kFadeEnd - kFadeStart).count());
        aged = 1.0 - part * (1.0 - kAgedOpacity);
    }
    return place * aged;
}

std::optional<KeyLog::Millis> KeyLog::UntilFading(Millis now) const {
    std::optional<Millis> until;
    for (std::size_t i = 0; i < Size(); ++i) {
        const Millis age = Age(i, now);
        if (age >= kFadeEnd) {
            continue;
        }
        const Millis wait = std::max(Millis{0}, kFadeStart - age);
        until = until ? std::min(*until, wait) : wait;
    }
    return until;
}

} // namespace tq580
