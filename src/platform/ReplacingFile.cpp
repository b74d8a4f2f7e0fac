/*
 * Writes an output file through a temporary file beside it, which Commit renames over the target,
 * or straight into a character device or FIFO. Open looks at the target without following links
 * and then either opens it directly or creates the temporary file with the old file's owner and
 * permissions. Write and Close call Open first, and Commit calls Close and then renames. A failed
 * write, close, rename or permission change calls Discard, and the destructor discards anything
 * not committed.
 */
#include "platform/ReplacingFile.h"

#include "platform/OutsideFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

constexpr int kCreateAttempts = 16;

// Targets written in place: renaming over them would put a file where the device or the pipe
// was.
bool WrittenDirectly(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path path, Secrecy secrecy)
    : m_path(std::move(path)), m_secrecy(secrecy) {}

ReplacingFile::~ReplacingFile() {
    Discard();
}

std::string ReplacingFile::Open() {
    if (m_fd >= 0) {
        return {};
    }
    const std::string& name = m_path.native();
    // A path ending in '/' has an empty filename, so 'out/' is refused whether or not such a
    // folder exists; stat only picks the wording.
    if (m_path.filename().empty()) {
        struct stat folder {};
        return ::stat(name.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)
                   ? "it is a folder"
                   : "it ends in '/', so it names a folder, not a file";
    }
    if (name.find('\0') != std::string::npos) {
        return "the name holds a NUL byte";
    }
    struct stat status {};
    // lstat, not stat, so that a link is seen as a link; when it fails there is no old file, and
    // CreateTemporary gets no permissions to copy.
    if (::lstat(name.c_str(), &status) != 0) {
        return CreateTemporary(false, 0, 0, 0); // a new file, or a folder on the way is missing
    }
    if (S_ISLNK(status.st_mode)) {
        struct stat target {};
        // A link is taken only when its target is a character device or FIFO, and it is then
        // judged by that target; a dangling link is refused as well.
        if (::stat(name.c_str(), &target) != 0 || !WrittenDirectly(target.st_mode)) {
            return "it is a symbolic link (links are neither followed nor replaced)";
        }
        status = target;
    }
    if (S_ISDIR(status.st_mode)) {
        return "it is a folder";
    }
    if (WrittenDirectly(status.st_mode)) {
        m_direct = true;
        // No O_CREAT or O_TRUNC: the device or pipe is written as it stands, and O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        m_fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        return m_fd >= 0 ? std::string() : DescribeSystemError(errno);
    }
    if (!S_ISREG(status.st_mode)) {
        return S_ISBLK(status.st_mode) ? "it is a block device, not a regular file"
                                       : "it is not a regular file";
    }
    // The permission bits with set-user, set-group and sticky: 0100755 gives 0755.
    return CreateTemporary(true, status.st_mode & 07777, status.st_uid, status.st_gid);
}

std::string ReplacingFile::CreateTemporary(bool replacing, unsigned mode, unsigned owner,
                                           unsigned group) {
    const std::filesystem::path folder =
        m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path(".");
    // Until its permissions are set, the new file is its owner's alone.
    const mode_t created = replacing || m_secrecy == Secrecy::Secret ? 0600 : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::filesystem::path temporary = m_path;
        // A hidden name in the target's own folder, such as '.out.bin.4711.tmp' for 'out.bin', so
        // that the rename stays within one file system.
        temporary.replace_filename("." + m_path.filename().string() + "." +
                                   std::to_string(random() & 0xFFFFFF) + ".tmp");
        // O_EXCL never reuses an existing file and O_NOFOLLOW never writes through a link placed
        // at that name; a taken name tries another, up to kCreateAttempts times.
        const int fd = ::open(temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, created);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT) {
                return "the folder '" + folder.string() + "' does not exist";
            }
            if (error == ENOTDIR) {
                return "'" + folder.string() + "' is not a folder";
            }
            return DescribeSystemError(error);
        }
        m_fd = fd;
        m_temporary = temporary.string();
        if (replacing) {
            struct stat made {};
            // The owner first: changing it clears the set-user and set-group bits.
            if (::fstat(fd, &made) == 0 && (made.st_uid != owner || made.st_gid != group) &&
                ::fchown(fd, owner, group) != 0) {
                // Not a failure: the file stays, and the caller may show Note.
                m_note = "its owner (user " + std::to_string(owner) + ", group " +
                         std::to_string(group) + ") could not be kept";
            }
            if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
                const int error = errno;
                Discard();
                return "its permissions could not be kept (" + DescribeSystemError(error) + ")";
            }
        }
        return {};
    }
    return "no free temporary file name in its folder";
}

std::string ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a short write continues from where it stopped.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            Discard();
            return DescribeSystemError(error);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::string ReplacingFile::Close() {
    if (m_closed) {
        return {};
    }
    // A Close with no Write before it still opens, so an empty file is created and later
    // committed.
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    // Some file systems report a failed write only when the file is closed.
    const int fd = m_fd;
    // Cleared before close, so that Discard never closes this descriptor a second time, even when
    // close fails.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        Discard();
        return DescribeSystemError(error);
    }
    m_closed = true;
    return {};
}

std::string ReplacingFile::Commit() {
    if (std::string problem = Close(); !problem.empty()) {
        return problem;
    }
    // A direct target needs no rename, and an empty temporary name means it was already renamed.
    if (m_direct || m_temporary.empty()) {
        return {};
    }
    if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        const int error = errno;
        Discard();
        return DescribeSystemError(error);
    }
    // Cleared so that a later Discard, the destructor's included, does not unlink that name.
    m_temporary.clear();
    return {};
}

// Each step resets its field, so a second call, or one after Commit, does nothing.
void ReplacingFile::Discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

std::string WriteFileReplacing(const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes, Secrecy secrecy) {
    ReplacingFile file(path, secrecy);
    if (std::string problem = file.Write(bytes); !problem.empty()) {
        return problem;
    }
    return file.Commit();
}

} // namespace tq580
