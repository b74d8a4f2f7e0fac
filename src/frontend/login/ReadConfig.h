// Reading the site's login configuration, "config.cfg" in the start folder. The file format
// itself (lengths, fields, flag, checksum, scrambling) lives in formats/ConfigFile.h, shared with
// the command-line tool that writes it.
//
// No Qt dependency, so that the reader can be fuzzed on its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tq580 {

// What the main window keeps from the file.
struct ConfiguredLogin {
    std::u16string userName; // each stored byte one character; a byte 0 ends the name
    std::u16string password;
    bool loginRequired = false;
};

// The configuration held in a file's bytes, or nothing when the file is shorter than five bytes,
// its checksum does not match, or its lengths run into the checksum. Never reads past the end.
std::optional<ConfiguredLogin> ParseConfig(std::span<const std::uint8_t> fileBytes);

// Reads and checks "config.cfg" in `startDir`: nothing when it is missing, unreadable or invalid;
// the main window then closes.
std::optional<ConfiguredLogin> ReadConfig(const std::filesystem::path& startDir);

} // namespace tq580
