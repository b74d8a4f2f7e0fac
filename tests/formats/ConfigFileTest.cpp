// The configuration file format, in process: layout, checksum, scrambling and the checks.

#include "formats/ConfigFile.h"

#include "formats/Scramble.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq580 {
namespace {

// Scramble undoes itself, so this same call turns a stored file back into its plain bytes; Plain
// and Scrambled differ only in which direction the name reads.
std::vector<std::uint8_t> Plain(std::vector<std::uint8_t> file) {
    Scramble(file);
    return file;
}

std::vector<std::uint8_t> Scrambled(std::vector<std::uint8_t> plain) {
    Scramble(plain);
    return plain;
}

TEST(ConfigFile, LayoutIsLengthsNamesFlagAndChecksumHighByteFirst) {
    const std::optional<std::vector<std::uint8_t>> file = EncodeConfigFile({"ab", "xyz", true});
    ASSERT_TRUE(file);
    // 2 + 3 + 'a' 'b' 'x' 'y' 'z' + 1 = 564 = 0x0234.
    EXPECT_EQ(Plain(*file),
              (std::vector<std::uint8_t>{2, 3, 'a', 'b', 'x', 'y', 'z', 1, 0x02, 0x34}));

    const ConfigFileContents read = DecodeConfigFile(*file);
    EXPECT_EQ(read.problem, ConfigProblem::None);
    EXPECT_EQ(read.config.userName, "ab");
    EXPECT_EQ(read.config.password, "xyz");
    EXPECT_TRUE(read.config.loginRequired);
    EXPECT_EQ(read.extraBytes, 0u);
}

// 515 bytes is 1 + 1 length bytes, 255 + 255 field bytes, 1 flag byte and 2 checksum bytes.
TEST(ConfigFile, LongestFieldsRoundTripAndLongerOnesAreRefused) {
    const std::string longest(255, '\xFF');
    const std::optional<std::vector<std::uint8_t>> file =
        EncodeConfigFile({longest, longest, false});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 515u);
    const ConfigFileContents read = DecodeConfigFile(*file);
    ASSERT_EQ(read.problem, ConfigProblem::None);
    EXPECT_EQ(read.config.userName, longest);
    EXPECT_FALSE(read.config.loginRequired);

    // A length is kept in one byte, so a 256-byte field cannot be written and EncodeConfigFile
    // returns an empty optional.
    EXPECT_FALSE(EncodeConfigFile({std::string(256, 'u'), "", false}));
    EXPECT_FALSE(EncodeConfigFile({"", std::string(256, 'p'), false}));
}

// Each bit of the stored file must give ChecksumMismatch, including bits of the length bytes and
// of the checksum itself, so a flipped length is never reported as a length problem.
TEST(ConfigFile, EverySingleBitFlipIsACheckMismatch) {
    const std::vector<std::uint8_t> good = *EncodeConfigFile({"user", "pw", true});
    for (std::size_t byte = 0; byte < good.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> bad = good;
            bad[byte] = static_cast<std::uint8_t>(bad[byte] ^ (1 << bit));
            EXPECT_EQ(DecodeConfigFile(bad).problem, ConfigProblem::ChecksumMismatch)
                << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(ConfigFile, ShortFilesAndLengthsPastTheEndAreNeverReadBeyondIt) {
    // Five bytes is the smallest layout: two lengths, the flag and two checksum bytes.
    for (std::size_t n = 0; n < kMinConfigFileBytes; ++n) {
        const ConfigFileContents read = DecodeConfigFile(std::vector<std::uint8_t>(n, 0));
        EXPECT_EQ(read.problem, ConfigProblem::TooShort) << n;
        EXPECT_EQ(DescribeConfigProblem(read),
                  "too short: " + std::to_string(n) + " bytes, at least 5 needed");
    }
    // Correct checksums, lengths that reach into the checksum: U + P + 3 > n − 2.
    const struct {
        std::vector<std::uint8_t> plain;
        ConfigProblem problem;
    } cases[] = {
        {{0, 0, 1, 0x00, 0x01}, ConfigProblem::None},           // the smallest good file
        {{1, 0, 1, 0x00, 0x02}, ConfigProblem::LengthsPastEnd}, // the name takes the flag
        {{0, 1, 'p', 0x00, 0x71}, ConfigProblem::LengthsPastEnd},
        {{1, 1, 'u', 'p', 0, 0x00, 0xE7}, ConfigProblem::None},
        {{1, 2, 'u', 'p', 0, 0x00, 0xE8}, ConfigProblem::LengthsPastEnd},
    };
    // The cases are written plain, with sums worked by hand: for 1, 1, 'u', 'p', 0 it is 1 + 1 +
    // 117 + 112 + 0 = 231 = 0xE7, and 1 + 1 + 3 = 5 is not more than 7 − 2, so that file is good.
    // Each case is scrambled because DecodeConfigFile reads stored bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeConfigFile(Scrambled(c.plain)).problem, c.problem)
            << "file of " << c.plain.size() << " bytes";
    }
}

// The two bytes after the flag go into the checksum through ConfigChecksum and are counted in
// extraBytes. Flag 7 is kept as read and still means login required.
TEST(ConfigFile, FurtherBytesAreCheckedButIgnored) {
    std::vector<std::uint8_t> plain = {1, 1, 'u', 'p', 7, 'x', 'y'};
    const std::uint16_t sum = ConfigChecksum(plain);
    plain.push_back(static_cast<std::uint8_t>(sum >> 8));
    plain.push_back(static_cast<std::uint8_t>(sum));
    const ConfigFileContents read = DecodeConfigFile(Scrambled(plain));
    ASSERT_EQ(read.problem, ConfigProblem::None);
    EXPECT_EQ(read.loginFlag, 7);
    EXPECT_TRUE(read.config.loginRequired);
    EXPECT_EQ(read.extraBytes, 2u);
}

// Each byte becomes the character of the same value, so 0xEB is U+00EB, and the field ends at its
// first zero byte.
TEST(ConfigFile, FieldsBecomeCharactersUpToTheirFirstZeroByte) {
    EXPECT_EQ(ConfigCharacters("Zo\xEB"), u"Zo\u00EB");
    EXPECT_EQ(ConfigCharacters(std::string("ab\0cd", 5)), u"ab");
    EXPECT_EQ(ConfigCharacters(""), u"");
}

} // namespace
} // namespace tq580
