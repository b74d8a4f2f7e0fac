// A doorbell for a sleeping thread: Notify sets it and wakes the sleeper, Clear takes it down.
// A notification given after the last Clear ends the next sleep at once, so a thread that
// clears, then looks at what it may sleep through, then sleeps, misses nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tq580 {

class Notifier {
public:
    using Clock = std::chrono::steady_clock;

    void Notify();
    void Clear();
    // Sleeps until `deadline` or a notification; true when notified.
    bool SleepUntil(Clock::time_point deadline);
    // Sleeps until a notification.
    void Sleep();

private:
    std::mutex mutex;
    std::condition_variable rung;
    bool notified = false;
};

} // namespace tq580
