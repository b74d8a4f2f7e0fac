// An auto-reset event: a signal stays pending until one wait takes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tq580 {

class AutoResetEvent {
public:
    // Sets the event; a waiting thread wakes, or the next wait returns at once.
    void Signal();
    // Blocks until the event is set, then clears it.
    void Wait();
    // Wait that also ends, without taking a signal, once `cancel` is true and Poke was called
    // after it became so. True when a signal was taken.
    bool WaitUnless(const std::atomic<bool>& cancel);
    // Makes a waiting WaitUnless look at its cancel flag again.
    void Poke();
    // Takes a pending signal without blocking; false when none was pending.
    bool TryTake();
    // Drops a pending signal.
    void Reset();
    // Whether a signal is pending, without taking it.
    bool IsSignalled();

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

} // namespace tq580
