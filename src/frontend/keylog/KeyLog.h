// The classroom key log: the labels of the last keys pressed, oldest first, each with the moment
// it was pressed on the window's clock, and how strongly each is shown. Older keys fade twice
// over: by their place in the row (the newest is the strongest) and, after a few seconds, by
// their age. The fading is only a display effect, so it runs on the host's clock.
//
// This part has no Qt dependency; the strip that paints it is KeyLogStrip.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tq580 {

class KeyLog {
public:
    using Millis = std::chrono::milliseconds;

    static constexpr std::size_t kCapacity = 12;
    // The oldest of a full row is shown at this strength, the newest at 1.
    static constexpr double kOldestPlaceOpacity = 0.35;
    // A key starts to fade by age after kFadeStart and has faded to kAgedOpacity after kFadeEnd;
    // it stays readable, so that a pause in the lesson does not wipe the row.
    static constexpr Millis kFadeStart{4000};
    static constexpr Millis kFadeEnd{8000};
    static constexpr double kAgedOpacity = 0.5;

    struct Entry {
        std::string label; // UTF-8, as printed on the key
        Millis pressedAt;
    };

    // A key pressed at `now`; a full log drops its oldest entry.
    void Push(std::string label, Millis now);
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    // Entry i, 0 the oldest, Size() - 1 the newest.
    const Entry& At(std::size_t i) const { return m_entries.at(i); }
    std::vector<std::string> Labels() const;

    // How long ago entry i was pressed (never negative).
    Millis Age(std::size_t i, Millis now) const;
    // Entry i's strength between 0 and 1: its place times its age factor.
    double Opacity(std::size_t i, Millis now) const;
    // How long from `now` until some entry's strength next changes with time: zero while one is
    // fading, else the wait until the next one starts to; nothing once all have faded. The strip
    // repaints by it, and not at all while nothing changes.
    std::optional<Millis> UntilFading(Millis now) const;

private:
    std::deque<Entry> m_entries;
};

} // namespace tq580
