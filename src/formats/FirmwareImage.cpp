#include "formats/FirmwareImage.h"

#include "formats/Scramble.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

ImageFileProblem ProblemOfError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ImageFileProblem::Missing;
    case EACCES:
    case EPERM:
        return ImageFileProblem::NoPermission;
    case EISDIR:
        return ImageFileProblem::Folder;
    default:
        return ImageFileProblem::ReadFailed;
    }
}

ImageFileProblem ProblemOfType(mode_t mode) {
    if (S_ISREG(mode)) {
        return ImageFileProblem::None;
    }
    if (S_ISDIR(mode)) {
        return ImageFileProblem::Folder;
    }
    if (S_ISFIFO(mode)) {
        return ImageFileProblem::Fifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return ImageFileProblem::Device;
    }
    return ImageFileProblem::NotAFile;
}

ImageFileContents Failed(ImageFileProblem problem, int error = 0) {
    ImageFileContents contents;
    contents.problem = problem;
    contents.systemError = error;
    return contents;
}

// Reads up to bytes.size() bytes; fewer when the file ends first. Returns the count read, or -1
// with errno set.
long ReadUpTo(int fd, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long>(done);
}

} // namespace

std::vector<std::uint16_t> WordsFromBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> words(bytes.size() / 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return words;
}

std::vector<std::uint8_t> BytesFromWords(std::span<const std::uint16_t> words) {
    std::vector<std::uint8_t> bytes(words.size() * 2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return bytes;
}

ImageFileContents ReadImageContents(const std::filesystem::path& path, bool scrambled) {
    // The type is checked before opening: opening a FIFO would wait for a writer, and opening a
    // device may act on it.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return Failed(ProblemOfError(errno), errno);
    }
    if (const ImageFileProblem problem = ProblemOfType(status.st_mode);
        problem != ImageFileProblem::None) {
        return Failed(problem);
    }
    // O_NONBLOCK in case the path was replaced by a FIFO since; the type is checked again on
    // what was opened.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        return Failed(ProblemOfError(errno), errno);
    }
    if (::fstat(file.get(), &status) != 0) {
        return Failed(ImageFileProblem::ReadFailed, errno);
    }
    if (const ImageFileProblem problem = ProblemOfType(status.st_mode);
        problem != ImageFileProblem::None) {
        return Failed(problem);
    }

    const std::uint64_t size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kImageFileReadBytes)));
    const long read = ReadUpTo(file.get(), bytes);
    if (read < 0) {
        return Failed(ImageFileProblem::ReadFailed, errno);
    }
    bytes.resize(static_cast<std::size_t>(read)); // the file may have shrunk since fstat
    if (scrambled) {
        Scramble(bytes);
    }
    ImageFileContents contents;
    contents.words = WordsFromBytes(bytes);
    contents.fileWords = bytes.size() < kImageFileReadBytes ? contents.words.size() : size / 2;
    return contents;
}

std::optional<std::vector<std::uint16_t>> ReadImageFile(const std::filesystem::path& path,
                                                        bool scrambled) {
    ImageFileContents contents = ReadImageContents(path, scrambled);
    if (contents.problem != ImageFileProblem::None) {
        return std::nullopt;
    }
    return std::move(contents.words);
}

} // namespace tq580
