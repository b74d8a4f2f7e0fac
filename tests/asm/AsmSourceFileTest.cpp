// Reading sources from the file system: whatever a name turns out to be (a folder, a pipe, a
// device, a file too large to be a source), the error says what it is, and nothing blocks or
// reads more than a source can hold.

#include "asm/Assembler.h"
#include "asm/Limits.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

namespace fs = std::filesystem;

class AsmSourceFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder named by process id and test name. It is removed first so
        // that leftovers from an earlier run cannot change the result.
        dir_ = fs::temp_directory_path() /
               ("tq580-asm-source-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // locked.inc has its permissions removed by the unreadable-include test and gets owner
        // permissions back here. Passing ignored_ selects the error_code overload, which reports
        // rather than throws in tests where locked.inc does not exist.
        fs::permissions(dir_ / "locked.inc", fs::perms::owner_all, fs::perm_options::add, ignored_);
        fs::remove_all(dir_);
    }

    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        // Returns the full path as a string, the form AssembleFile takes.
        return (dir_ / name).string();
    }

    // The one error of a main file that includes `name`, as the tool prints it, with the test
    // folder shown as DIR.
    std::string IncludeError(const std::string& name) {
        const AssembleResult result =
            AssembleFile(Write("main.asm", "NOP\n.include \"" + name + "\"\nNOP\n"));
        if (result.errors.size() != 1) {
            // Any count other than one comes back as text, so the comparison fails and shows the
            // count.
            return std::to_string(result.errors.size()) + " errors";
        }
        std::string text = result.errors[0].ToString();
        // Every occurrence of the folder path is replaced, so the expected strings are the same on
        // any machine.
        for (std::size_t at; (at = text.find(dir_.string())) != std::string::npos;) {
            text.replace(at, dir_.string().size(), "DIR");
        }
        return text;
    }

    fs::path dir_;
    std::error_code ignored_;
};

TEST_F(AsmSourceFile, IncludesThatAreNoSourceFileSayWhatTheyAre) {
    fs::create_directory(dir_ / "folder");
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    // Resizing an empty file to one byte past kMaxSourceBytes gives the 16777217 bytes in the
    // expected message, without writing that much data.
    fs::resize_file(Write("huge.inc", ""), assembly::kMaxSourceBytes + 1); // sparse
    Write("ok.inc", "NOP\n");

    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"missing.inc", "not found (looked for 'DIR/missing.inc')"},
        {"missing/x.inc", "not found (looked for 'DIR/missing/x.inc')"},
        {"ok.inc/x.inc", "not found (looked for 'DIR/ok.inc/x.inc')"},
        {"folder", "is a folder (looked for 'DIR/folder')"},
        {"pipe", "is a FIFO (named pipe), not a file (looked for 'DIR/pipe')"},
        {"/dev/null", "is a device, not a file"},
        {"huge.inc", "is too large (16777217 bytes; the limit is 16 MiB) (looked for "
                     "'DIR/huge.inc')"},
        {"ok.inc\\0.txt", "is not a valid file name (it holds a NUL byte) (looked for "
                          "'DIR/ok.inc\\x00.txt')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source spells the NUL as the escape \0 inside the quoted name, and the message
        // prints it as \x00. So the quoted name differs from c.name in this one case.
        const std::string shown = c.name == "ok.inc\\0.txt" ? "ok.inc\\x00.txt" : c.name;
        EXPECT_EQ(IncludeError(c.name),
                  "DIR/main.asm:2: error: include file '" + shown + "' " + c.error);
    }
}

TEST_F(AsmSourceFile, AnUnreadableIncludeSaysWhy) {
    Write("locked.inc", "NOP\n");
    fs::permissions(dir_ / "locked.inc", fs::perms::none);
    // If the file still opens after every permission is removed, as for a superuser, the error
    // cannot occur and the test is skipped.
    if (std::ifstream(dir_ / "locked.inc").is_open()) {
        GTEST_SKIP() << "permissions do not bind this user";
    }
    EXPECT_EQ(IncludeError("locked.inc"), "DIR/main.asm:2: error: include file 'locked.inc' cannot "
                                          "be read (permission denied) (looked for "
                                          "'DIR/locked.inc')");
}

TEST_F(AsmSourceFile, TheMainFileIsCheckedLikeAnInclude) {
    fs::create_directory(dir_ / "folder.asm");
    fs::resize_file(Write("huge.asm", ""), std::uintmax_t{1} << 40); // a terabyte, sparse
    const struct {
        std::string name;
        std::string message;
    } cases[] = {
        {"folder.asm", "source file is a folder"},
        {"huge.asm", "source file is too large (1099511627776 bytes; the limit is 16 MiB)"},
        {"none.asm", "source file not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssembleResult result = AssembleFile((dir_ / c.name).string());
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(result.errors[0].line, 0);
        EXPECT_EQ(result.errors[0].message, c.message);
    }
}

TEST_F(AsmSourceFile, ALargestSourceIsRead) {
    std::string text;
    // "NOP ; " (6 bytes) plus 1017 dashes plus the newline makes 1024-byte lines. 16 MiB is a
    // multiple of 1024, so the resize to exactly kMaxSourceBytes cuts no line, and each line
    // yields one NOP word.
    while (text.size() < assembly::kMaxSourceBytes) {
        text += "NOP ; " + std::string(1017, '-') + "\n";
    }
    text.resize(assembly::kMaxSourceBytes);
    const AssembleResult result = AssembleFile(Write("large.asm", text));
    // Only the first 200 characters of the first error are printed on failure.
    ASSERT_TRUE(result.Ok()) << result.errors[0].ToString().substr(0, 200);
    EXPECT_EQ(result.words.size(), assembly::kMaxSourceBytes / 1024);
}

} // namespace
} // namespace tq580
