// File access that the chip library needs from the operating system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tq580 {

// The whole content of a regular file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

} // namespace tq580
