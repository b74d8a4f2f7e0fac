// The one way to read a file that came from outside (a firmware image, a chip state, a symbol
// file, a configuration, the window's state, an assembly source): only a regular file, looked
// at before it is opened (opening a device may act on it), opened without blocking (a FIFO
// would wait for a writer) and checked again once open, and never more read than the caller's
// limit, however large the file is or grows while it is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq580 {

// What kept a file from being read.
enum class FileProblem {
    None,
    Missing,      // no such file, or a folder on the way is missing
    NoPermission, // the file or a folder on the way may not be read
    Folder,
    Fifo,       // a named pipe: refused without opening it
    Device,     // a character or block device: refused without opening it
    NotAFile,   // a socket or another kind that is no regular file
    TooLarge,   // more bytes than the caller's limit (see BeyondLimit)
    BadName,    // the name holds a NUL byte: the system would open another file
    ReadFailed, // the system refused; systemError says why
};

// What to do with a file larger than the limit.
enum class BeyondLimit {
    Refuse,     // FileProblem::TooLarge, no bytes
    KeepPrefix, // the first `limit` bytes; size still tells the whole file's size
};

struct OutsideFile {
    FileProblem problem = FileProblem::None;
    int systemError = 0; // the error number behind the problem, 0 when there is none
    // The file's size when it was opened (or the bytes seen, when it grew past the limit).
    std::uint64_t size = 0;
    std::vector<std::uint8_t> bytes;

    bool Read() const { return problem == FileProblem::None; }
};

OutsideFile ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit,
                            BeyondLimit beyond = BeyondLimit::Refuse);

// The same file read in pieces, for a command that passes a file of any length through (the
// scrambler): opened as ReadOutsideFile opens it.
class OutsideFileReader {
public:
    explicit OutsideFileReader(const std::filesystem::path& path);
    ~OutsideFileReader();
    OutsideFileReader(const OutsideFileReader&) = delete;
    OutsideFileReader& operator=(const OutsideFileReader&) = delete;

    FileProblem Problem() const { return m_problem; }
    int SystemError() const { return m_systemError; }
    // The size when it was opened.
    std::uint64_t Size() const { return m_size; }

    // Fills `bytes`, with fewer only at the file's end: the count, or nothing on an error
    // (Problem says which).
    std::optional<std::size_t> Read(std::span<std::uint8_t> bytes);

private:
    int m_fd = -1;
    FileProblem m_problem = FileProblem::None;
    int m_systemError = 0;
    std::uint64_t m_size = 0;
};

// The problem as the cause after a file's name: "no such file", "it is a FIFO, not a regular
// file", "it is larger than 16777216 bytes". Empty when the file was read.
std::string DescribeFileProblem(FileProblem problem, int systemError, std::uint64_t limit = 0);
std::string DescribeFileProblem(const OutsideFile& file, std::uint64_t limit);

// A system error number as a cause, in the same words: "no such file", "permission denied",
// "no space left on device".
std::string DescribeSystemError(int error);

} // namespace tq580
