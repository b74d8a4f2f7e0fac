// An input file of the tool (the file to scramble, the configuration file to check), opened
// only when it is a regular file. The type is looked at before opening, so a FIFO or a device
// is refused at once rather than waited on or acted upon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tq580::tool {

class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Why the file could not be opened or read ("it is a folder"); empty while all is well.
    const std::string& Problem() const { return problem_; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }

    // Fills `bytes` from the file, with fewer only at its end. Nothing on an error.
    std::optional<std::size_t> Read(std::span<std::uint8_t> bytes);

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string problem_;
};

} // namespace tq580::tool
