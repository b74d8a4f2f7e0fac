// The one reader of outside files: regular files only, nothing opened that could block or act,
// and never more taken than the caller's limit.
#include "platform/OutsideFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

// Each test gets its own empty folder, made before the test and removed with all its contents
// afterwards, so no file or FIFO from one test is seen by another.
class OutsideFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test's name, so two runs of the suite at
        // once, or two tests in one run, never share a folder.
        dir = std::filesystem::temp_directory_path() /
              ("tq580-outside-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned; binary mode keeps the bytes exactly as
        // given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir;
};

TEST_F(OutsideFileTest, EachKindOfPathIsReadOrRefusedInWords) {
    // The FIFO case below needs a real named pipe, so the test stops here if one cannot be made.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The kind is judged by the link's target: a link to /dev/zero is expected to be refused as a
    // device, not read through.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.sym");
    const struct {
        std::filesystem::path path;
        FileProblem problem;
        const char* words;
    } cases[] = {
        {Write("a.bin", "abc"), FileProblem::None, ""},
        {dir / "absent", FileProblem::Missing, "no such file"},
        {dir / "absent" / "x", FileProblem::Missing, "no such file"},
        {dir, FileProblem::Folder, "it is a folder"},
        // Neither is opened: the FIFO would wait for a writer, /dev/zero would never end.
        {dir / "fifo", FileProblem::Fifo, "it is a FIFO, not a regular file"},
        {dir / "zero.sym", FileProblem::Device, "it is a device, not a regular file"},
        {"/dev/null", FileProblem::Device, "it is a device, not a regular file"},
        {std::string("a\0b", 3), FileProblem::BadName, "the name holds a NUL byte"},
    };
    // Each case checks that three results agree: the problem code, its wording for a limit of 100,
    // and Read() being true exactly when there is no problem.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const OutsideFile file = ReadOutsideFile(c.path, 100);
        EXPECT_EQ(file.problem, c.problem);
        EXPECT_EQ(DescribeFileProblem(file, 100), c.words);
        EXPECT_EQ(file.Read(), c.problem == FileProblem::None);
    }
    // The test also checks the content: the three bytes of a.bin come back in order.
    EXPECT_EQ(ReadOutsideFile(dir / "a.bin", 100).bytes,
              (std::vector<std::uint8_t>{'a', 'b', 'c'}));
}

TEST_F(OutsideFileTest, AFileUnreadableToItsUserIsRefused) {
    // The effective user root gets past permission bits, so the read would succeed and the
    // expectation below could not hold.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const auto path = Write("secret", "x");
    // With no permission bits left, the owner cannot open the file, which must be reported as
    // NoPermission.
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const OutsideFile file = ReadOutsideFile(path, 100);
    EXPECT_EQ(file.problem, FileProblem::NoPermission);
    EXPECT_EQ(DescribeFileProblem(file, 100), "permission denied");
}

// The limit is 10: Refuse keeps nothing from a longer file and reports TooLarge, while KeepPrefix
// keeps the first 10 bytes with no problem. For example, 11 bytes under Refuse give TooLarge with
// 0 kept, and under KeepPrefix give None with 10 kept.
TEST_F(OutsideFileTest, TheLimitRefusesOrKeepsThePrefix) {
    const struct {
        std::size_t length;
        BeyondLimit beyond;
        FileProblem problem;
        std::size_t kept;
    } cases[] = {
        {0, BeyondLimit::Refuse, FileProblem::None, 0},
        {10, BeyondLimit::Refuse, FileProblem::None, 10},
        {11, BeyondLimit::Refuse, FileProblem::TooLarge, 0},
        {200000, BeyondLimit::Refuse, FileProblem::TooLarge, 0},
        {10, BeyondLimit::KeepPrefix, FileProblem::None, 10},
        {11, BeyondLimit::KeepPrefix, FileProblem::None, 10},
        {200000, BeyondLimit::KeepPrefix, FileProblem::None, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " bytes, keep " << c.kept);
        std::string bytes(c.length, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Each byte is its index times 7, cut to a char (byte 37 is 259, so 3), so bytes taken
            // from the wrong offset fail the comparison below.
            bytes[i] = static_cast<char>(i * 7);
        }
        const OutsideFile file = ReadOutsideFile(Write("f", bytes), 10, c.beyond);
        EXPECT_EQ(file.problem, c.problem);
        // The whole file's size is told either way, for the messages.
        EXPECT_EQ(file.size, c.length);
        ASSERT_EQ(file.bytes.size(), c.kept);
        // The kept bytes must be the file's start; when nothing is kept the range is empty and the
        // check holds trivially.
        EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.end(), bytes.begin()));
    }
    // File f still holds the 200000 bytes of the last case. It is read here with no BeyondLimit
    // argument, and the expected wording names the limit of 10.
    EXPECT_EQ(DescribeFileProblem(ReadOutsideFile(dir / "f", 10), 10),
              "it is larger than 10 bytes");
}

} // namespace
} // namespace tq580
