#include "PendingFile.h"

#include "FileProblems.h"
#include "InterruptCleanup.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580::tool {
namespace {

constexpr int kCreateAttempts = 16;

} // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)), stream_(&output_) {}

PendingFile::~PendingFile() {
    Discard();
}

std::string PendingFile::Problem(const std::string& cause) const {
    return "cannot write '" + path_ + "': " + cause;
}

std::string PendingFile::Open() {
    if (fd_ >= 0) {
        return {};
    }
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if ((exists && S_ISDIR(status.st_mode)) || std::filesystem::path(path_).filename().empty()) {
        return Problem("it is a folder");
    }
    direct_ = exists && !S_ISREG(status.st_mode);
    if (!direct_) {
        return CreateTemporary();
    }
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        return Problem(DescribeSystemError(errno));
    }
    output_.Attach(fd_);
    return {};
}

std::string PendingFile::CreateTemporary() {
    const std::filesystem::path path(path_);
    std::random_device random;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::filesystem::path temporary = path;
        temporary.replace_filename("." + path.filename().string() + "." +
                                   std::to_string(random() & 0xFFFFFF) + ".tmp");
        // Held back, an interruption finds the file either not yet created or remembered.
        const InterruptsHeld held;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            const int error = errno;
            const std::string folder =
                path.has_parent_path() ? path.parent_path().string() : std::string(".");
            if (error == ENOENT) {
                return Problem("the folder '" + folder + "' does not exist");
            }
            if (error == ENOTDIR) {
                return Problem("'" + folder + "' is not a folder");
            }
            return Problem(DescribeSystemError(error));
        }
        slot_ = RememberTemporaryFile(temporary.string());
        if (slot_ < 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return Problem("too many outputs at once");
        }
        fd_ = fd;
        temporary_ = temporary.string();
        output_.Attach(fd_);
        return {};
    }
    return Problem("no free temporary file name in its folder");
}

std::string PendingFile::Write(std::span<const std::uint8_t> bytes) {
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    output_.Write(bytes);
    return output_.Error() == 0 ? std::string() : Problem(DescribeSystemError(output_.Error()));
}

std::string PendingFile::Close() {
    if (closed_) {
        return {};
    }
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    output_.Flush();
    int error = output_.Error();
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd_) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    fd_ = -1;
    if (error != 0) {
        Discard();
        return Problem(DescribeSystemError(error));
    }
    closed_ = true;
    return {};
}

std::string PendingFile::Commit() {
    if (std::string problem = Close(); !problem.empty() || direct_) {
        return problem;
    }
    const InterruptsHeld held;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return Problem(DescribeSystemError(error));
    }
    ForgetTemporaryFile(slot_);
    temporary_.clear();
    return {};
}

std::string CloseAll(std::initializer_list<PendingFile*> files) {
    for (PendingFile* file : files) {
        if (file != nullptr) {
            if (std::string problem = file->Close(); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

std::string CommitAll(std::initializer_list<PendingFile*> files) {
    if (std::string problem = CloseAll(files); !problem.empty()) {
        return problem;
    }
    for (PendingFile* file : files) {
        if (file != nullptr) {
            if (std::string problem = file->Commit(); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

void PendingFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        const InterruptsHeld held;
        ::unlink(temporary_.c_str());
        ForgetTemporaryFile(slot_);
        temporary_.clear();
    }
}

} // namespace tq580::tool
