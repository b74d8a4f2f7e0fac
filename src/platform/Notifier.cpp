/*
 * A flag guarded by a mutex: Notify sets it and wakes all sleepers, and neither sleep clears it,
 * so only Clear takes it down.
 */
#include "platform/Notifier.h"

namespace tq580 {

void Notifier::Notify() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        notified = true;
    }
    rung.notify_all();
}

void Notifier::Clear() {
    std::lock_guard<std::mutex> guard(mutex);
    notified = false;
}

bool Notifier::SleepUntil(Clock::time_point deadline) {
    std::unique_lock<std::mutex> guard(mutex);
    // Returns the predicate, so a notification arriving as the deadline passes still counts.
    return rung.wait_until(guard, deadline, [this] { return notified; });
}

void Notifier::Sleep() {
    std::unique_lock<std::mutex> guard(mutex);
    rung.wait(guard, [this] { return notified; });
}

} // namespace tq580
