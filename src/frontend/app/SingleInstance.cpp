/*
 * Keeps a second emulator of the same user from running. ClaimSingleInstance opens a lock file in
 * the per-user folder and takes a non-blocking exclusive flock on it, and the returned
 * InstanceLock keeps the descriptor open until it is destroyed. Any failure other than a held lock
 * gives a lock with descriptor -1, so the program runs unlocked; only a held lock shows the
 * warning and returns null.
 */
#include "frontend/app/SingleInstance.h"

#include "frontend/app/Folders.h"
#include "ui/MessageBox.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace tq580 {

std::filesystem::path SingleInstanceLockPath() {
    const std::filesystem::path user = UserFolderPath();
    if (user.empty()) {
        return {};
    }
    return user / (std::string(kInstanceLockName) + ".lock");
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // drops the lock
    }
}

std::unique_ptr<InstanceLock> ClaimSingleInstance() {
    const std::filesystem::path path = SingleInstanceLockPath();
    if (path.empty()) {
        return std::make_unique<InstanceLock>(-1);
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Non-blocking and never through a link: the lock file is only ever locked, never written.
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::make_unique<InstanceLock>(-1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return std::make_unique<InstanceLock>(fd);
    }
    const int why = errno;
    ::close(fd);
    // Only EWOULDBLOCK means that another process holds the lock.
    if (why != EWOULDBLOCK) {
        return std::make_unique<InstanceLock>(-1); // a file system without locks
    }
    ShowMessage(nullptr, g_strAppName, QStringLiteral("Process already exists!"),
                kMbIconWarning | kMbOk);
    return nullptr;
}

} // namespace tq580
