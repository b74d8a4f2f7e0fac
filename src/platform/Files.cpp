/*
 * Reads a regular file's bytes in one go, giving nothing on any failure.
 */
#include "platform/Files.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tq580 {

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code form keeps a failing status query from throwing; it then reads as not a
    // regular file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace tq580
