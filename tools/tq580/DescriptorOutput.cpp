/*
 * Writes text and bytes to a file descriptor through a 64 KiB buffer, which sync empties when it
 * fills or when Flush is called. A write too large for the space left first empties the buffer,
 * then goes straight to the descriptor. WriteOut repeats partial writes, retries on EINTR and
 * keeps the first error in error_; from then on, every write and sync fails. Attach discards
 * anything still buffered, unwritten, and starts again with no error.
 */
#include "DescriptorOutput.h"

#include <cerrno>
#include <unistd.h>

namespace tq580::tool {

DescriptorOutput::DescriptorOutput(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

void DescriptorOutput::Attach(int fd) {
    fd_ = fd;
    error_ = 0;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::Write(std::string_view text) {
    // True only when every byte was accepted and no error is kept. Bytes still in the buffer have
    // not reached the descriptor yet.
    return xsputn(text.data(), static_cast<std::streamsize>(text.size())) ==
               static_cast<std::streamsize>(text.size()) &&
           error_ == 0;
}

bool DescriptorOutput::Write(std::span<const std::uint8_t> bytes) {
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool DescriptorOutput::Flush() {
    return sync() == 0;
}

// Called when the buffer is full. sync empties it, which leaves room for `c`.
DescriptorOutput::int_type DescriptorOutput::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize DescriptorOutput::xsputn(const char* data, std::streamsize size) {
    if (error_ != 0) {
        return 0;
    }
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    // When the text fits, it is copied into the buffer and no system call is made.
    if (size <= room) {
        traits_type::copy(pptr(), data, static_cast<std::size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // Too much for the buffer: what is buffered goes first, then the rest directly.
    if (sync() != 0 || !WriteOut(data, static_cast<std::size_t>(size))) {
        return 0;
    }
    return size;
}

int DescriptorOutput::sync() {
    const auto buffered = static_cast<std::size_t>(pptr() - pbase());
    // The buffer is reset before the error check, so data that cannot be written is dropped rather
    // than sent again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (error_ != 0) {
        return -1;
    }
    return WriteOut(buffer_.data(), buffered) ? 0 : -1;
}

bool DescriptorOutput::WriteOut(const char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes is kept as EIO, so the loop cannot spin for ever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

} // namespace tq580::tool
