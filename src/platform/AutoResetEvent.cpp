#include "platform/AutoResetEvent.h"

namespace tq580 {

void AutoResetEvent::Signal() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        signalled = true;
    }
    changed.notify_one();
}

void AutoResetEvent::Wait() {
    std::unique_lock<std::mutex> guard(mutex);
    changed.wait(guard, [this] { return signalled; });
    signalled = false;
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
