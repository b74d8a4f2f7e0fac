/*
 * Keeps the paths of temporary output files in a fixed array of static slots, and installs a
 * handler that, on SIGINT, SIGTERM, SIGHUP or SIGPIPE, unlinks every slot marked in use and exits
 * with 128 plus the signal number. RememberTemporaryFile claims the next slot through an atomic
 * counter. It copies the path first and only then publishes the in-use flag with release order,
 * which the handler reads with acquire order. ForgetTemporaryFile clears the flag, but the slot is
 * never handed out again. InterruptsHeld blocks the same four signals on the calling thread for
 * its lifetime and restores the previous mask afterwards.
 */
#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace tq580::tool {
namespace {

constexpr int kInterruptingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A command has at most two outputs in flight; a few more slots cost nothing.
constexpr std::size_t kSlots = 8;

struct Slot {
    std::atomic<bool> inUse{false};
    char path[PATH_MAX] = {};
};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads the flags");

std::array<Slot, kSlots> slots;
std::atomic<std::size_t> slotsTaken{0};

// Every slot still in use is unlinked, in array order. Unlink failures are ignored, because the
// handler goes straight on to _exit. For SIGINT (2) the exit status is 130.
extern "C" void RemoveTemporaryFilesAndExit(int signal) {
    for (Slot& slot : slots) {
        if (slot.inUse.load(std::memory_order_acquire)) {
            ::unlink(slot.path);
        }
    }
    ::_exit(128 + signal);
}

sigset_t InterruptingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kInterruptingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndExit;
    // Every other interrupting signal waits while the handler runs: one cleanup is enough.
    action.sa_mask = InterruptingSet();
    for (const int signal : kInterruptingSignals) {
        struct sigaction current {};
        // A signal the process inherited as ignored keeps SIG_IGN. A failed query counts as not
        // ignored, so the handler is installed anyway.
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    struct sigaction current {};
    // SIGXFSZ is switched to ignored only while it still has its default action, so a disposition
    // set elsewhere is kept.
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        std::signal(SIGXFSZ, SIG_IGN);
    }
}

int RememberTemporaryFile(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    // fetch_add gives each call its own index, even under concurrent calls. The counter keeps
    // growing past kSlots, so after eight paths every later call returns -1, even if earlier slots
    // were forgotten.
    const std::size_t index = slotsTaken.fetch_add(1);
    if (index >= kSlots) {
        return -1;
    }
    Slot& slot = slots[index];
    // The terminating null is copied too. The length check above keeps path.size() + 1 within
    // PATH_MAX.
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.inUse.store(true, std::memory_order_release);
    return static_cast<int>(index);
}

void ForgetTemporaryFile(int slot) {
    // Out-of-range values, including the -1 returned by a failed RememberTemporaryFile, are
    // ignored.
    if (slot >= 0 && static_cast<std::size_t>(slot) < kSlots) {
        slots[static_cast<std::size_t>(slot)].inUse.store(false, std::memory_order_release);
    }
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = InterruptingSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace tq580::tool
