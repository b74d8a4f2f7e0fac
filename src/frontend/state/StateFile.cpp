/*
 * Converts the window state to and from a fixed 1024-byte record of little-endian fields, and
 * moves that record between memory and "state.ini". EncodeStateFile and DecodeStateFile work only
 * on bytes, through Store and Load. ReadStateFile and WriteStateFile add the file access: the read
 * takes at most the record's size, and the write truncates the file and then writes the whole
 * record.
 */
#include "frontend/state/StateFile.h"

#include "platform/FileDescriptor.h"
#include "platform/OutsideFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

constexpr std::size_t kWidthAt = 0;
constexpr std::size_t kHeightAt = 4;
constexpr std::size_t kCopyFrameAt = 8;
constexpr std::size_t kColorAt = 12;
constexpr std::size_t kZoomIndexAt = 16;

// Stores the value's two's-complement bits lowest byte first; for example, 400 becomes 90 01 00 00
// and -1 becomes FF FF FF FF. The caller must keep at + 4 within the 1024 bytes.
void Store(StateFileBytes& bytes, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

// Reassembles the four bytes lowest first. The caller must make sure at + 4 fits in the span,
// which DecodeStateFile does by requiring 20 bytes.
std::int32_t Load(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

} // namespace

StateFileBytes EncodeStateFile(const WindowState& state) {
    StateFileBytes bytes{};
    Store(bytes, kWidthAt, state.faceWidth);
    Store(bytes, kHeightAt, state.faceHeight);
    Store(bytes, kCopyFrameAt, state.copyFrame ? 1 : 0);
    Store(bytes, kColorAt, state.color);
    Store(bytes, kZoomIndexAt, state.zoomIndex);
    return bytes;
}

std::optional<WindowState> DecodeStateFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kStateFieldBytes) {
        return std::nullopt;
    }
    WindowState state;
    state.faceWidth = Load(bytes, kWidthAt);
    state.faceHeight = Load(bytes, kHeightAt);
    state.copyFrame = Load(bytes, kCopyFrameAt) != 0;
    state.color = Load(bytes, kColorAt);
    state.zoomIndex = Load(bytes, kZoomIndexAt);
    const bool colorValid = state.color >= 0 && state.color < kColorCount;
    const bool zoomIndexValid = state.zoomIndex >= 0 && state.zoomIndex < kZoomStepCount;
    // Checked after every field has been read, so a record with any bad field is rejected whole
    // instead of being partly applied.
    if (!colorValid || !zoomIndexValid || state.faceWidth <= 0) {
        return std::nullopt;
    }
    return state;
}

double ZoomFromFaceWidth(std::int32_t faceWidth) {
    // For example, 399 gives 1.0 and 598 gives about 1.4987.
    return faceWidth * (1.0 / kBaseFaceWidthForZoom);
}

std::optional<WindowState> ReadStateFile(const std::filesystem::path& userDir) {
    // Only the bytes of the state are read; what follows them is no concern of the window.
    const OutsideFile file = ReadOutsideFile(
        userDir / kStateFileName, std::tuple_size_v<StateFileBytes>, BeyondLimit::KeepPrefix);
    if (!file.Read()) {
        return std::nullopt;
    }
    return DecodeStateFile(file.bytes);
}

bool WriteStateFile(const std::filesystem::path& userDir, const WindowState& state) {
    const std::filesystem::path path = userDir / kStateFileName;
    // Non-blocking, and emptied only once it is known to be a regular file: a FIFO, a device or
    // anything else in the file's place is left alone instead of hanging the close.
    const FileDescriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        ::ftruncate(file.get(), 0) != 0) {
        return false;
    }
    const StateFileBytes bytes = EncodeStateFile(state);
    std::size_t written = 0;
    // Loops because write may store fewer bytes than asked. An interrupted call is retried, and a
    // zero return or any other failure returns false.
    while (written < bytes.size()) {
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace tq580
