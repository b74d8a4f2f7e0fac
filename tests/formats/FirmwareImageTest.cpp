// The image file: any length loads safely, the word count rule, and the scramble routine.

#include "formats/FirmwareImage.h"

#include "formats/Scramble.h"
#include "model/ChipModels.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <vector>

namespace tq580 {
namespace {

// Each test gets its own folder, named from the gtest random seed and the test name, and TearDown
// removes it with everything in it.
class ImageFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tq580-image-test-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each call writes to the same kImageFileName in the folder, truncating it, so a later Write
    // replaces the earlier file.
    std::filesystem::path Write(const std::vector<std::uint8_t>& bytes) {
        const auto path = dir / kImageFileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::filesystem::path dir;
};

// The lengths include empty and odd files, where the last byte is dropped. iota makes every byte
// different, starting at 0x10, so a swapped or shifted byte would show.
TEST_F(ImageFile, WordCountIsTheByteCountHalvedRoundedDown) {
    for (std::size_t length : {0u, 1u, 2u, 5u, 6u, 41u}) {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> plain(length);
        std::iota(plain.begin(), plain.end(), std::uint8_t{0x10});
        std::vector<std::uint8_t> scrambled = plain;
        Scramble(scrambled);
        const auto words = ReadImageFile(Write(scrambled));
        ASSERT_TRUE(words.has_value());
        ASSERT_EQ(words->size(), length / 2);
        for (std::size_t i = 0; i < words->size(); ++i) {
            EXPECT_EQ((*words)[i], plain[2 * i] | (plain[2 * i + 1] << 8)); // low byte first
        }
    }
}

// With false the bytes are read as they stand: 0x34, 0x12 gives 0x1234.
TEST_F(ImageFile, RawImagesAreNotDescrambled) {
    const auto words = ReadImageFile(Write({0x34, 0x12, 0xCD, 0xAB}), false);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(*words, (std::vector<std::uint16_t>{0x1234, 0xABCD}));
}

TEST_F(ImageFile, MissingFileOrFolderReadsNothing) {
    EXPECT_FALSE(ReadImageFile(dir / "absent.sim").has_value());
    EXPECT_FALSE(ReadImageFile(dir).has_value()); // a folder is not an image
}

// The loader keeps the first kProgramWords words (what program memory holds), so no more is
// read; the file's own length is still told.
TEST_F(ImageFile, LongerImageIsReadOnlyAsFarAsProgramMemoryReaches) {
    // The file holds kProgramWords + 5 words of zeros. The last word kept is set to 0x1234, and
    // the 0xFF just past it would show if that word were read.
    std::vector<std::uint8_t> bytes(2 * (std::size_t{kProgramWords} + 5), 0);
    const std::size_t last = 2 * (std::size_t{kProgramWords} - 1);
    bytes[last] = 0x34;
    bytes[last + 1] = 0x12;
    bytes[last + 2] = 0xFF; // the first word beyond
    const std::filesystem::path path = Write(bytes);

    const ImageFileContents contents = ReadImageContents(path, false);
    EXPECT_EQ(contents.problem, ImageFileProblem::None);
    ASSERT_EQ(contents.words.size(), kProgramWords);
    EXPECT_EQ(contents.words.back(), 0x1234);
    EXPECT_EQ(contents.fileWords, kProgramWords + 5);
    EXPECT_EQ(ReadImageFile(path, false)->size(), kProgramWords);
}

// Nothing but a regular file is opened: a FIFO would wait for a writer.
TEST_F(ImageFile, ProblemSaysWhatThePathIs) {
    // The FIFO lives in the test folder, so TearDown removes it. The cases cover a missing file, a
    // file in a missing folder, a folder, a FIFO and a device.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::filesystem::path path;
        ImageFileProblem problem;
    } cases[] = {
        {Write({1, 2}), ImageFileProblem::None},
        {dir / "absent.sim", ImageFileProblem::Missing},
        {dir / "absent" / "x.sim", ImageFileProblem::Missing},
        {dir, ImageFileProblem::Folder},
        {dir / "fifo", ImageFileProblem::Fifo},
        {"/dev/null", ImageFileProblem::Device},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const ImageFileContents contents = ReadImageContents(c.path);
        EXPECT_EQ(contents.problem, c.problem);
        // ReadImageFile gives words only where ReadImageContents finds no problem.
        EXPECT_EQ(ReadImageFile(c.path).has_value(), c.problem == ImageFileProblem::None);
    }
}

// Scrambling zeros leaves the key bytes themselves, repeating every 16 bytes over the 40.
// Scrambling a second time brings the zeros back.
TEST(Scramble, IsItsOwnInverseAndUsesTheKeyCyclically) {
    ScrambleKey key{};
    std::iota(key.begin(), key.end(), std::uint8_t{0xA0});
    std::vector<std::uint8_t> bytes(40, 0);
    Scramble(bytes, key);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i], key[i % 16]);
    }
    Scramble(bytes, key);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(40, 0));
}

// Passing offset 10 for the second chunk (27 bytes) picks up the key where the first 10 bytes left
// it, so both halves together equal one pass over all 37.
TEST(Scramble, OffsetContinuesTheKeyAcrossChunks) {
    std::vector<std::uint8_t> whole(37);
    std::iota(whole.begin(), whole.end(), std::uint8_t{3});
    std::vector<std::uint8_t> chunked = whole;
    Scramble(whole);
    Scramble(std::span(chunked).first(10));
    Scramble(std::span(chunked).subspan(10), BuildScrambleKey(), 10);
    EXPECT_EQ(whole, chunked);
}

TEST(Scramble, BuildKeyIsNotTrivial) {
    const ScrambleKey& key = BuildScrambleKey();
    EXPECT_NE(key, ScrambleKey{}); // an all-zero key would leave images in the clear
}

// The words include all zeros, all ones and values with the top bit set.
TEST(ImageWords, BytesAndWordsRoundTrip) {
    const std::vector<std::uint16_t> words = {0x0000, 0xFFFF, 0x1234, 0x8001};
    EXPECT_EQ(WordsFromBytes(BytesFromWords(words)), words);
}

} // namespace
} // namespace tq580
