/*
 * Opens and reads a file from outside the program only when it is a regular file, classing each
 * failure as a FileProblem with its errno kept for messages. OutsideFileReader checks the path
 * with stat, opens it, and checks the open descriptor again with fstat before keeping it; Read
 * then fills a buffer until it is full or the file ends. ReadOutsideFile drives the reader in 64
 * KiB pieces under a byte limit, either refusing a larger file or keeping its first limit bytes.
 * The Describe functions turn a problem and errno into lower-case text.
 */
#include "platform/OutsideFile.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

// Errors meaning absent, forbidden or a folder get their own problem; any other errno is a read
// failure.
FileProblem ProblemOfError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EACCES:
    case EPERM:
        return FileProblem::NoPermission;
    case EISDIR:
        return FileProblem::Folder;
    default:
        return FileProblem::ReadFailed;
    }
}

FileProblem ProblemOfType(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileProblem::None;
    }
    if (S_ISDIR(mode)) {
        return FileProblem::Folder;
    }
    if (S_ISFIFO(mode)) {
        return FileProblem::Fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return FileProblem::Device;
    }
    return FileProblem::NotAFile;
}

OutsideFile Failed(FileProblem problem, int error = 0) {
    OutsideFile file;
    file.problem = problem;
    file.systemError = error;
    return file;
}

} // namespace

OutsideFileReader::OutsideFileReader(const std::filesystem::path& path) {
    const std::string& name = path.native();
    const auto fail = [this](FileProblem problem, int error) {
        m_problem = problem;
        m_systemError = error;
    };
    // A NUL byte would cut the name short in the C calls below, so a different path would be
    // opened.
    if (name.find('\0') != std::string::npos) {
        fail(FileProblem::BadName, 0);
        return;
    }
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        fail(ProblemOfError(errno), errno);
        return;
    }
    if (const FileProblem problem = ProblemOfType(status.st_mode); problem != FileProblem::None) {
        fail(problem, 0);
        return;
    }
    // The path may have been replaced by a FIFO or a device since it was looked at.
    FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // The open above uses O_NONBLOCK so a FIFO with no writer cannot hang it, and O_NOCTTY so a
    // terminal does not become the controlling terminal.
    if (fd.get() < 0) {
        fail(ProblemOfError(errno), errno);
        return;
    }
    if (::fstat(fd.get(), &status) != 0) {
        fail(FileProblem::ReadFailed, errno);
        return;
    }
    if (const FileProblem problem = ProblemOfType(status.st_mode); problem != FileProblem::None) {
        fail(problem, 0);
        return;
    }
    // A negative st_size counts as 0. The descriptor moves into the member only after every check,
    // so on any earlier return the FileDescriptor closes it.
    m_size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    m_fd = fd.release();
}

OutsideFileReader::~OutsideFileReader() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// Nothing when the file was never opened or a read fails, with the error recorded; a count short
// of the span means the file ended.
std::optional<std::size_t> OutsideFileReader::Read(std::span<std::uint8_t> bytes) {
    if (m_fd < 0) {
        return std::nullopt;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(m_fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            m_problem = FileProblem::ReadFailed;
            m_systemError = errno;
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return done;
}

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit,
                            BeyondLimit beyond) {
    OutsideFileReader reader(path);
    if (reader.Problem() != FileProblem::None) {
        return Failed(reader.Problem(), reader.SystemError());
    }
    OutsideFile file;
    file.size = reader.Size();
    // The stat size is checked first, so an oversized file is turned down before any byte is read.
    if (file.size > limit && beyond == BeyondLimit::Refuse) {
        OutsideFile refused = Failed(FileProblem::TooLarge);
        refused.size = file.size;
        return refused;
    }
    // Read in pieces up to one byte past the limit: the file may grow while it is read (or be
    // one of the files whose size says nothing), and no more memory is taken than it holds.
    file.bytes.reserve(static_cast<std::size_t>(std::min(file.size, limit)));
    std::uint8_t piece[1 << 16];
    for (;;) {
        // room is how many more bytes fit under the limit, and asking for room + 1 shows whether
        // the file goes past it: with limit 100 and 90 bytes read, room is 10 and want 11, and
        // getting 11 means it is too large.
        const std::uint64_t room = limit - std::min<std::uint64_t>(file.bytes.size(), limit);
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece, room + 1));
        const std::optional<std::size_t> got = reader.Read(std::span(piece, want));
        if (!got) {
            return Failed(reader.Problem(), reader.SystemError());
        }
        const std::size_t count = *got;
        if (count > room) {
            if (beyond == BeyondLimit::Refuse) {
                OutsideFile refused = Failed(FileProblem::TooLarge);
                // The reported size is what was seen so far, at least one past the limit.
                refused.size = file.bytes.size() + count;
                return refused;
            }
            file.bytes.insert(file.bytes.end(), piece, piece + room);
            // Only limit bytes are kept; size stays at least one above that, so callers can tell
            // the content was cut.
            file.size = std::max<std::uint64_t>(file.size, file.bytes.size() + 1);
            break;
        }
        file.bytes.insert(file.bytes.end(), piece, piece + count);
        // Read returns fewer than asked only at the end of the file, since it loops until the span
        // is full.
        if (count < want) {
            break; // the end of the file
        }
    }
    // Outside refusal, content that reached the limit keeps the larger size found above; otherwise
    // size becomes the bytes actually read.
    if (file.bytes.size() < limit || beyond == BeyondLimit::Refuse) {
        file.size = file.bytes.size(); // the file may have shrunk or grown since it was looked at
    }
    return file;
}

std::string DescribeSystemError(int error) {
    switch (error) {
    case ENOENT:
        return "no such file";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return "it is a folder";
    default:
        break;
    }
    // The first letter of strerror's text is lower-cased to match the fixed phrases above.
    std::string text = std::strerror(error);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

std::string DescribeFileProblem(const OutsideFile& file, std::uint64_t limit) {
    return DescribeFileProblem(file.problem, file.systemError, limit);
}

std::string DescribeFileProblem(FileProblem problem, int systemError, std::uint64_t limit) {
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return DescribeSystemError(systemError != 0 ? systemError : ENOENT);
    case FileProblem::NoPermission:
        // EACCES and EPERM share one message, so EACCES's text is used whichever came.
        return DescribeSystemError(EACCES);
    case FileProblem::Folder:
        return "it is a folder";
    case FileProblem::Fifo:
        return "it is a FIFO, not a regular file";
    case FileProblem::Device:
        return "it is a device, not a regular file";
    case FileProblem::NotAFile:
        return "it is not a regular file";
    case FileProblem::TooLarge:
        return "it is larger than " + std::to_string(limit) + " bytes";
    case FileProblem::BadName:
        return "the name holds a NUL byte";
    case FileProblem::ReadFailed:
        break;
    }
    // ReadFailed, and any value the switch does not name, use the errno text.
    return DescribeSystemError(systemError);
}

} // namespace tq580
