// Source files from the file system. The file is opened without blocking and looked at before
// anything is read: a FIFO or a device would otherwise hang the assembler or feed it without
// end, and a huge file would be read whole before anyone could tell it is no source.

#include "asm/Limits.h"
#include "asm/SourceFiles.h"
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

std::string OpenProblem(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return "not found";
    case EACCES:
    case EPERM:
        return "cannot be read (permission denied)";
    case ELOOP:
        return "cannot be read (too many symbolic links)";
    case ENAMETOOLONG:
        return "is not a valid file name (it is too long)";
    default:
        return "cannot be read (" + std::string(std::strerror(error)) + ")";
    }
}

// What a file that is no regular file is, or empty for a regular file.
std::string KindProblem(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return "is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "is a FIFO (named pipe), not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a file";
    }
    return "is not a regular file";
}

SourceText ReadSource(const std::string& path) {
    if (path.find('\0') != std::string::npos) {
        // The system would read the name only up to the NUL, and open another file.
        return SourceText::Problem("is not a valid file name (it holds a NUL byte)");
    }
    // Looked at before it is opened, so that opening a device has no effect on it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return SourceText::Problem(OpenProblem(errno));
    }
    if (std::string problem = KindProblem(info.st_mode); !problem.empty()) {
        return SourceText::Problem(std::move(problem));
    }
    // Non-blocking in case the name was replaced by a FIFO since; checked again once open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        return SourceText::Problem(OpenProblem(errno));
    }
    if (::fstat(file.get(), &info) != 0) {
        return SourceText::Problem(OpenProblem(errno));
    }
    if (std::string problem = KindProblem(info.st_mode); !problem.empty()) {
        return SourceText::Problem(std::move(problem));
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > assembly::kMaxSourceBytes) {
        return SourceText::Problem(assembly::TooLargeProblem(size));
    }
    // Read in pieces and stopped at the limit: the file may have grown since it was looked at.
    std::string text;
    text.reserve(static_cast<std::size_t>(size));
    char piece[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.get(), piece, sizeof piece);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return SourceText::Problem(OpenProblem(errno));
        }
        if (got == 0) {
            return SourceText{std::move(text)};
        }
        const auto count = static_cast<std::size_t>(got);
        if (text.size() + count > assembly::kMaxSourceBytes) {
            return SourceText::Problem(assembly::TooLargeProblem(text.size() + count));
        }
        text.append(piece, count);
    }
}

} // namespace

SourceReader FileSystemReader() {
    return ReadSource;
}

} // namespace tq580
