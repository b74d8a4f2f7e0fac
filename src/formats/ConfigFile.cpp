/*
 * Encodes and decodes the scrambled configuration file and describes why a file was rejected.
 * EncodeConfigFile lays out the two lengths, the fields and the flag, then appends the 16-bit
 * checksum, high byte first, and scrambles the whole buffer. DecodeConfigFile reverses this in a
 * fixed order: size check, descramble, checksum, then lengths. Each step stops at the first
 * problem and records it in ConfigFileContents, which DescribeConfigProblem turns into one line.
 */
#include "formats/ConfigFile.h"

#include "formats/Scramble.h"

#include <numeric>

namespace tq580 {
namespace {

// Four upper-case hexadecimal digits after "0x", zero-padded: 0x1A2B, or 0x00FF for 255.
std::string Hex4(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += kDigits[(value >> shift) & 0xF];
    }
    return text;
}

} // namespace

std::uint16_t ConfigChecksum(std::span<const std::uint8_t> plainBytes) {
    // The sum is accumulated as unsigned int and truncated to 16 bits, which gives the sum modulo
    // 65536.
    return static_cast<std::uint16_t>(std::accumulate(plainBytes.begin(), plainBytes.end(), 0u));
}

std::optional<std::vector<std::uint8_t>> EncodeConfigFile(const LoginConfig& config) {
    // Each length must fit its single length byte, so a longer field produces no file at all.
    if (config.userName.size() > kMaxConfigFieldBytes ||
        config.password.size() > kMaxConfigFieldBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMinConfigFileBytes + config.userName.size() + config.password.size());
    bytes.push_back(static_cast<std::uint8_t>(config.userName.size()));
    bytes.push_back(static_cast<std::uint8_t>(config.password.size()));
    bytes.insert(bytes.end(), config.userName.begin(), config.userName.end());
    bytes.insert(bytes.end(), config.password.begin(), config.password.end());
    bytes.push_back(config.loginRequired ? 1 : 0);
    // The checksum covers the lengths, the fields and the flag, and is computed before scrambling.
    const std::uint16_t sum = ConfigChecksum(bytes);
    bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
    bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    Scramble(bytes);
    return bytes;
}

ConfigFileContents DecodeConfigFile(std::span<const std::uint8_t> fileBytes) {
    ConfigFileContents contents;
    const std::size_t n = fileBytes.size();
    contents.fileBytes = n;
    if (n < kMinConfigFileBytes) {
        contents.problem = ConfigProblem::TooShort;
        return contents;
    }
    std::vector<std::uint8_t> plain(fileBytes.begin(), fileBytes.end());
    Scramble(plain);
    // The last two descrambled bytes hold the stored checksum, high byte first.
    contents.storedChecksum = static_cast<std::uint16_t>(plain[n - 2] << 8 | plain[n - 1]);
    contents.computedChecksum = ConfigChecksum(std::span(plain).first(n - 2));
    if (contents.storedChecksum != contents.computedChecksum) {
        contents.problem = ConfigProblem::ChecksumMismatch;
        return contents;
    }
    // The lengths are trusted only after the checksum has matched.
    const std::size_t u = plain[0];
    const std::size_t p = plain[1];
    const std::size_t flagAt = 2 + u + p;
    // For the smallest file, with n = 5 and U = P = 0, flagAt is 2 and 2 + 2 is less than 5, so it
    // is accepted. With U = 1 in a 5-byte file, flagAt is 3 and 5 >= 5, so it is refused before
    // any field is read.
    if (flagAt + 2 >= n) { // the flag must lie before the two checksum bytes
        contents.problem = ConfigProblem::LengthsPastEnd;
        return contents;
    }
    const auto* text = reinterpret_cast<const char*>(plain.data());
    contents.config.userName.assign(text + 2, u);
    contents.config.password.assign(text + 2 + u, p);
    contents.loginFlag = plain[flagAt];
    contents.config.loginRequired = contents.loginFlag != 0;
    // Counts the bytes after the flag and before the checksum: 0 for the 5-byte file, 1 when one
    // byte more sits before the checksum.
    contents.extraBytes = n - 2 - (flagAt + 1);
    return contents;
}

std::string DescribeConfigProblem(const ConfigFileContents& contents) {
    switch (contents.problem) {
    case ConfigProblem::None:
        return {};
    case ConfigProblem::TooShort:
        return "too short: " + std::to_string(contents.fileBytes) + " bytes, at least " +
               std::to_string(kMinConfigFileBytes) + " needed";
    case ConfigProblem::ChecksumMismatch:
        return "checksum mismatch: stored " + Hex4(contents.storedChecksum) + ", computed " +
               Hex4(contents.computedChecksum);
    case ConfigProblem::LengthsPastEnd:
        return "the name and password lengths run past the end of the " +
               std::to_string(contents.fileBytes) + "-byte file";
    }
    return {};
}

std::u16string ConfigCharacters(std::string_view bytes) {
    std::u16string characters;
    for (const char byte : bytes) {
        if (byte == '\0') {
            break;
        }
        // Casting through unsigned char maps a byte of 0xE9 to U+00E9 and not to a negative value.
        characters += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return characters;
}

} // namespace tq580
