// Buffered output to an open file descriptor in which no failed write goes unnoticed: the first
// failure's error number is kept, and everything after it is dropped. It is a stream buffer, so
// a std::ostream (the instruction trace) can write through it as well.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <streambuf>
#include <string_view>

namespace tq580::tool {

class DescriptorOutput : public std::streambuf {
public:
    explicit DescriptorOutput(int fd = -1);
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // Starts writing to another descriptor, with no error; the caller owns the descriptor.
    void Attach(int fd);
    int Descriptor() const { return fd_; }

    // False once any write has failed.
    bool Write(std::string_view text);
    bool Write(std::span<const std::uint8_t> bytes);

    // Writes out what is buffered. False once any write has failed.
    bool Flush();

    // The error number of the first failed write, 0 while every write went through.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    // Writes directly, past the buffer; keeps the error.
    bool WriteOut(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

} // namespace tq580::tool
