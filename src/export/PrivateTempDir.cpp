#include "export/PrivateTempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {

namespace {

QString ErrnoText(const QString& path, int error) {
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Checks an opened or looked-up folder's status: ours, a real folder, nobody else's way in.
QString CheckPrivate(const QString& path, const struct stat& status) {
    if (S_ISLNK(status.st_mode)) {
        return path + QStringLiteral(" is a symbolic link, not a private folder.");
    }
    if (!S_ISDIR(status.st_mode)) {
        return path + QStringLiteral(" is not a folder.");
    }
    if (status.st_uid != geteuid()) {
        return path + QStringLiteral(" belongs to another user.");
    }
    if ((status.st_mode & 077) != 0) {
        return path + QStringLiteral(" is open to other users.");
    }
    return {};
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

QString WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

} // namespace

QString UserTempDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/TQ580");
}

QString EnsurePrivateDir(const QString& folder) {
    // Without a trailing "/", so that the parents made below stop short of the folder itself.
    const QString path = QDir::cleanPath(folder);
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) {
        if (errno != ENOENT) {
            return ErrnoText(path, errno);
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (::mkdir(native.constData(), 0700) == 0) {
            // The creation mask may have taken bits the owner needs.
            ::chmod(native.constData(), 0700);
        } else if (errno != EEXIST) {
            return ErrnoText(path, errno);
        }
        if (::lstat(native.constData(), &status) != 0) {
            return ErrnoText(path, errno);
        }
    }
    return CheckPrivate(path, status);
}

QString WritePrivateFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    if (QString refusal = EnsurePrivateDir(folder); !refusal.isEmpty()) {
        return refusal;
    }
    // Work relative to the opened folder, so that the folder checked is the folder written.
    FileDescriptor dir(::open(QFile::encodeName(folder).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        return ErrnoText(folder, errno);
    }
    struct stat status {};
    if (::fstat(dir.get(), &status) != 0) {
        return ErrnoText(folder, errno);
    }
    if (QString refusal = CheckPrivate(folder, status); !refusal.isEmpty()) {
        return refusal;
    }

    const QByteArray finalName = QFile::encodeName(name);
    std::random_device entropy;
    QByteArray freshName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        freshName = "." + finalName + "." + QByteArray::number(entropy(), 16);
        fd = ::openat(dir.get(), freshName.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return ErrnoText(folder + QLatin1Char('/') + name, errno);
    }
    FileDescriptor file(fd);
    QString error = WriteAll(file.get(), bytes);
    if (error.isEmpty() && ::close(file.release()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (error.isEmpty() &&
        ::renameat(dir.get(), freshName.constData(), dir.get(), finalName.constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!error.isEmpty()) {
        ::unlinkat(dir.get(), freshName.constData(), 0);
        return folder + QLatin1Char('/') + name + QStringLiteral(": ") + error;
    }
    return {};
}

} // namespace tq580
