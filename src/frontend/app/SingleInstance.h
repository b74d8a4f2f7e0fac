// One emulator per user: the first instance holds a lock on a file in the per-user folder for its
// whole life; a second one finds it held, says so and ends. The lock lives in the folder that
// both copies would share (their state file and artwork), not in a runtime folder that another
// environment could name differently, and the system drops it when its holder ends, however.
#pragma once

#include <QString>
#include <filesystem>
#include <memory>

namespace tq580 {

inline constexpr char kInstanceLockName[] = "QWZR-80516-273940-7TKXMBVEDSPYUW";

// The lock file: in the per-user folder.
std::filesystem::path SingleInstanceLockPath();

// Held for the life of the instance.
class InstanceLock {
public:
    explicit InstanceLock(int fd) : m_fd(fd) {}
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

private:
    int m_fd;
};

// Takes the lock. When another running instance holds it, shows "Process already exists!"
// (warning, caption g_strAppName) and returns null. When the per-user folder cannot be made the
// instance runs unlocked: nothing it could share with another exists.
std::unique_ptr<InstanceLock> ClaimSingleInstance();

} // namespace tq580
