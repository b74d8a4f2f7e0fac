// The configuration file: one user name, one password and the login-required flag, protected by
// a 16-bit checksum and scrambled with the build's key.
//
// After descrambling, a file of n bytes holds: the user name's length U, the password's length
// P, the U name bytes, the P password bytes, the flag byte (0: no login), any further bytes
// (covered by the checksum, otherwise ignored), and the checksum, high byte first: the sum of
// bytes 0 to n − 3 modulo 65536. Scrambling covers the whole file, checksum included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

inline constexpr char kConfigFileName[] = "config.cfg";
// Each length is one byte.
inline constexpr std::size_t kMaxConfigFieldBytes = 255;
// Two length bytes, the flag and the checksum: an empty name and password.
inline constexpr std::size_t kMinConfigFileBytes = 5;
// Far above the largest file the fields make (515 bytes, and extra bytes are allowed): a larger
// file is not read.
inline constexpr std::uint64_t kMaxConfigFileBytes = 1024 * 1024;

struct LoginConfig {
    std::string userName; // one byte a character, as stored
    std::string password;
    bool loginRequired = false;
};

// The scrambled file for a configuration; empty when a field is longer than 255 bytes.
std::optional<std::vector<std::uint8_t>> EncodeConfigFile(const LoginConfig& config);

// Sum of the bytes modulo 65536.
std::uint16_t ConfigChecksum(std::span<const std::uint8_t> plainBytes);

enum class ConfigProblem {
    None,
    TooShort,         // fewer than 5 bytes
    ChecksumMismatch, // the stored checksum differs from the sum of the bytes before it
    LengthsPastEnd,   // the two lengths reach into the checksum or beyond the file
};

struct ConfigFileContents {
    ConfigProblem problem = ConfigProblem::None;
    std::size_t fileBytes = 0;
    std::uint16_t storedChecksum = 0;
    std::uint16_t computedChecksum = 0;
    // The fields below are filled only when problem is None.
    LoginConfig config;
    std::uint8_t loginFlag = 0; // the stored byte; any value other than 0 requires a login
    std::size_t extraBytes = 0; // bytes between the flag and the checksum
};

// Descrambles and checks a file's bytes. The checksum is checked before the lengths, as the
// reader does; a file too short for its lengths is never read past its end.
ConfigFileContents DecodeConfigFile(std::span<const std::uint8_t> fileBytes);

// One line saying what is wrong, or empty for a good file.
std::string DescribeConfigProblem(const ConfigFileContents& contents);

// A stored field as the login compares it: byte b is the character U+00bb, and a byte 0 ends
// the field early.
std::u16string ConfigCharacters(std::string_view bytes);

} // namespace tq580
