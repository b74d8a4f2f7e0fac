/*
 * Opens an input path read-only only when it is a regular file. The path's type is checked with
 * stat before opening, and again with fstat on the opened descriptor, so a path that changed in
 * between is refused and its descriptor closed. Read fills the buffer with repeated read calls,
 * retrying on EINTR, and stops early only at end of file. An error is kept in problem_ and the
 * destructor closes any open descriptor.
 */
#include "InputFile.h"

#include "FileProblems.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580::tool {

InputFile::InputFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        problem_ = DescribeSystemError(errno);
        return;
    }
    // DescribeFileType gives an empty text for an accepted type and a cause otherwise.
    if (problem_ = DescribeFileType(status.st_mode); !problem_.empty()) {
        return;
    }
    // O_NONBLOCK in case the path became a FIFO since; what was opened is checked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        problem_ = DescribeSystemError(errno);
        return;
    }
    if (::fstat(fd, &status) != 0) {
        problem_ = DescribeSystemError(errno);
    } else {
        problem_ = DescribeFileType(status.st_mode);
    }
    if (!problem_.empty()) {
        ::close(fd);
        return;
    }
    // fd_ is set only after both checks pass, so on any problem IsOpen stays false and Read
    // returns nothing.
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::optional<std::size_t> InputFile::Read(std::span<std::uint8_t> bytes) {
    if (fd_ < 0) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem_ = DescribeSystemError(errno);
            return std::nullopt;
        }
        // Zero bytes means end of file: the count so far is returned, and a count short of the
        // buffer is how the caller sees the end.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

} // namespace tq580::tool
