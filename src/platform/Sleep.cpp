/*
 * Pauses the calling thread; zero or negative milliseconds return at once.
 */
#include "platform/Sleep.h"

#include <chrono>
#include <thread>

namespace tq580 {

void SleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

} // namespace tq580
