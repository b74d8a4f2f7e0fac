/*
 * A flag guarded by a mutex, with a condition variable: Signal sets the flag and wakes one waiter,
 * and each taking call clears it under the lock, so each signal is taken once.
 */
#include "platform/AutoResetEvent.h"

namespace tq580 {

void AutoResetEvent::Signal() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        signalled = true;
    }
    // Notified after the lock is dropped, so the woken thread need not block on the mutex.
    changed.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [this] { return signalled; });
    signalled = false;
}

bool AutoResetEvent::WaitUnless(const std::atomic<bool>& cancel) {
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [&] { return signalled || cancel.load(std::memory_order_relaxed); });
    // Recorded before clearing, since a cancel can end the wait with no signal pending.
    const bool was = signalled;
    signalled = false;
    return was;
}

void AutoResetEvent::Poke() {
    // Taken and dropped so that a waiter between its test and its sleep sees the flag.
    { std::lock_guard<std::mutex> guard(mutex); }
    changed.notify_all();
}

bool AutoResetEvent::TryTake() {
    std::lock_guard<std::mutex> guard(mutex);
    const bool was = signalled;
    signalled = false;
    return was;
}

bool AutoResetEvent::IsSignalled() {
    std::lock_guard<std::mutex> guard(mutex);
    return signalled;
}

void AutoResetEvent::Reset() {
    std::lock_guard<std::mutex> guard(mutex);
    signalled = false;
}

} // namespace tq580
