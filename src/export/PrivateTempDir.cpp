/*
 * Creates and checks the per-user folder for copied displays and writes files into it.
 * EnsurePrivateDir examines the folder with lstat and creates it with mode 0700 when it is
 * missing. WritePrivateFile then opens the folder without following links, checks it again with
 * fstat and writes through that descriptor. WriteFreshInto fills an exclusively created hidden
 * file and renames it over the target. Paths stay the system's bytes, converted to and from
 * QString by QFile.
 */
#include "export/PrivateTempDir.h"

#include "platform/FileDescriptor.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {

namespace {

// QFile::decodeName turns the path's system bytes into text for messages.
QString Shown(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString ErrnoText(const std::filesystem::path& path, int error) {
    return Shown(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

// Checks an opened or looked-up folder's status: ours, a real folder, nobody else's way in.
QString CheckPrivate(const std::filesystem::path& folder, const struct stat& status) {
    const QString path = Shown(folder);
    // Only a status from lstat can report a link; an fstat of an opened folder never does.
    if (S_ISLNK(status.st_mode)) {
        return path + QStringLiteral(" is a symbolic link, not a private folder.");
    }
    if (!S_ISDIR(status.st_mode)) {
        return path + QStringLiteral(" is not a folder.");
    }
    if (status.st_uid != geteuid()) {
        return path + QStringLiteral(" belongs to another user.");
    }
    // 077 covers the group and other permission bits; the folder is refused if any of them is set.
    if ((status.st_mode & 077) != 0) {
        return path + QStringLiteral(" is open to other users.");
    }
    return {};
}

QString WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    // write may take fewer bytes than asked, so the loop continues from where it stopped and
    // retries after a signal interruption.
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

// The fresh file beside the name, then the rename over it, inside the opened folder.
QString WriteFreshInto(int dir, const std::filesystem::path& folder, const std::string& name,
                       const QByteArray& bytes) {
    const QByteArray finalName = QByteArray::fromStdString(name);
    std::random_device entropy;
    QByteArray freshName;
    int fd = -1;
    // Up to 16 random names are tried. EEXIST, from an existing file or link of that name, moves
    // on to another name, and any other error stops at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        freshName = "." + finalName + "." + QByteArray::number(entropy(), 16);
        fd = ::openat(dir, freshName.constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        // errno still holds the error of the last openat.
        return ErrnoText(folder / name, errno);
    }
    FileDescriptor file(fd);
    QString error = WriteAll(file.get(), bytes);
    // The descriptor is released before close, so the close error can be reported and the wrapper
    // does not close it again.
    if (error.isEmpty() && ::close(file.release()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (error.isEmpty() &&
        ::renameat(dir, freshName.constData(), dir, finalName.constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // After a failed write, close or rename, the fresh file is removed and the target is left as
    // it was.
    if (!error.isEmpty()) {
        ::unlinkat(dir, freshName.constData(), 0);
        return Shown(folder / name) + QStringLiteral(": ") + error;
    }
    return {};
}

} // namespace

QString UserTempDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/TQ580");
}

QString EnsurePrivateDir(const std::filesystem::path& folder, OpenFolder open) {
    // Without a trailing "/", so that the parents made below stop short of the folder itself.
    std::filesystem::path path = folder.lexically_normal();
    // "/x/TQ580/" normalises to a path with an empty file name, and its parent "/x/TQ580" is the
    // folder itself.
    if (!path.has_filename() && path.has_parent_path()) {
        path = path.parent_path();
    }
    const char* native = path.c_str();
    struct stat status {};
    if (::lstat(native, &status) != 0) {
        if (errno != ENOENT) {
            return ErrnoText(path, errno);
        }
        std::error_code ignored;
        // Errors are ignored here, since the mkdir below reports any that matter.
        std::filesystem::create_directories(path.parent_path(), ignored);
        if (::mkdir(native, 0700) == 0) {
            // The creation mask may have taken bits the owner needs.
            ::chmod(native, 0700);
        } else if (errno != EEXIST) {
            return ErrnoText(path, errno);
        }
        // Looked up again, so the checks below see what was just created, or what another process
        // made in between (the EEXIST case).
        if (::lstat(native, &status) != 0) {
            return ErrnoText(path, errno);
        }
    }
    // Tightening applies only to a folder this user owns; if chmod fails, the open bits remain and
    // CheckPrivate refuses the folder.
    if (open == OpenFolder::Tighten && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
        (status.st_mode & 077) != 0 && ::chmod(native, 0700) == 0) {
        status.st_mode &= ~static_cast<mode_t>(077);
    }
    return CheckPrivate(path, status);
}

QString EnsurePrivateDir(const QString& folder) {
    return EnsurePrivateDir(std::filesystem::path(QFile::encodeName(folder).toStdString()));
}

QString WritePrivateFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    return WritePrivateFile(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                            QFile::encodeName(name).toStdString(), bytes);
}

QString WritePrivateFile(const std::filesystem::path& folder, const std::string& name,
                         const QByteArray& bytes) {
    if (QString refusal = EnsurePrivateDir(folder); !refusal.isEmpty()) {
        return refusal;
    }
    // Work relative to the opened folder, so that the folder checked is the folder written.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Because of O_NOFOLLOW, the open fails when folder is a symbolic link.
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
    return WriteFreshInto(dir.get(), folder, name, bytes);
}

QString WriteFreshFile(const std::filesystem::path& folder, const std::string& name,
                       const QByteArray& bytes) {
    // Unlike WritePrivateFile, there is no ownership or mode check here; only O_NOFOLLOW and
    // O_DIRECTORY guard the open.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        return ErrnoText(folder, errno);
    }
    return WriteFreshInto(dir.get(), folder, name, bytes);
}

} // namespace tq580
