// The one way to write an output: whole or not at all, the old file's permissions kept, a new
// secret its owner's alone, and a planted link neither followed nor replaced.
#include "platform/ReplacingFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tq580 {
namespace {

namespace fs = std::filesystem;

// Each test gets a private folder, and helpers read, write and replace files and inspect the
// folder's entries and modes.
class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tq580-replacing-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The whole file is read through its stream buffer in binary mode, so the exact bytes are
    // compared.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The text is passed as a span of unsigned bytes. The return is the refusal's wording, and an
    // empty string means the write succeeded.
    static std::string Replace(const fs::path& path, const std::string& text,
                               Secrecy secrecy = Secrecy::Plain) {
        return WriteFileReplacing(
            path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            secrecy);
    }
    // stat follows links. The mask 07777 keeps the permission, setuid, setgid and sticky bits and
    // drops the file-type bits.
    static unsigned ModeOf(const fs::path& path) {
        struct stat status {};
        EXPECT_EQ(::stat(path.c_str(), &status), 0);
        return status.st_mode & 07777;
    }
    // Nothing but the named files in the folder: no temporary file is left.
    void ExpectOnly(std::initializer_list<const char*> names) const {
        // Every entry is counted, a stray temporary file included, so the count must equal the
        // names given. symlink_status lets a dangling link count as present.
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            (void)entry;
            ++count;
        }
        EXPECT_EQ(count, names.size());
        for (const char* name : names) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir / name))) << name;
        }
    }

    fs::path dir;
};

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsPermissionsAndANewSecretIsPrivate) {
    // The umask can only be read by setting it, so 022 is set and the old value is put straight
    // back. The old value gives the expected mode of a new plain file.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        const char* name;
        int oldMode; // -1: no old file
        Secrecy secrecy;
        unsigned expected;
    } cases[] = {
        {"private.cfg", 0600, Secrecy::Plain, 0600},
        {"shared.txt", 0664, Secrecy::Plain, 0664},
        {"odd.bin", 0751, Secrecy::Secret, 0751}, // the old file's, even for a secret
        {"new.cfg", -1, Secrecy::Secret, 0600},
        {"new.txt", -1, Secrecy::Plain, 0666u & ~static_cast<unsigned>(mask)},
    };
    // Expected modes: an old file keeps its mode even for a secret; a new secret is 0600 whatever
    // the umask; a new plain file is 0666 less the umask, so 0644 under 022.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        // The chmod comes after the old file is written, so the old mode is exact and not cut by
        // the umask.
        if (c.oldMode >= 0) {
            Put(path, "old");
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        ASSERT_EQ(Replace(path, "new", c.secrecy), "");
        EXPECT_EQ(Read(path), "new");
        EXPECT_EQ(ModeOf(path), c.expected);
    }
    ExpectOnly({"private.cfg", "shared.txt", "odd.bin", "new.cfg", "new.txt"});
}

// A link to a real file and a dangling link are both refused. Each stays a link, and the file
// behind the first keeps its content.
TEST_F(ReplacingFileTest, APlantedLinkIsNeitherFollowedNorReplaced) {
    Put(dir / "mine.txt", "my work");
    fs::create_symlink(dir / "mine.txt", dir / "out.gif");
    fs::create_symlink(dir / "nowhere", dir / "dangling.gif");
    for (const char* name : {"out.gif", "dangling.gif"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Replace(dir / name, "recording"),
                  "it is a symbolic link (links are neither followed nor replaced)");
        EXPECT_TRUE(fs::is_symlink(dir / name));
    }
    EXPECT_EQ(Read(dir / "mine.txt"), "my work");
    ExpectOnly({"mine.txt", "out.gif", "dangling.gif"});
}

TEST_F(ReplacingFileTest, DevicesAndPipesAreWrittenInPlaceFoldersRefused) {
    fs::create_symlink("/dev/null", dir / "null-link");
    EXPECT_EQ(Replace("/dev/null", "gone"), "");
    // Unlike a link to a regular file, a link to a device is written through, and it stays a link.
    EXPECT_EQ(Replace(dir / "null-link", "gone"), ""); // as /dev/stdout is a link
    EXPECT_TRUE(fs::is_symlink(dir / "null-link"));
    EXPECT_EQ(Replace(dir, "x"), "it is a folder");
    EXPECT_EQ(Replace(dir.string() + "/", "x"), "it is a folder");
    EXPECT_EQ(Replace(dir / "adir/", "x"), "it ends in '/', so it names a folder, not a file");
    // When the parent folder is missing, the message names that folder, not the file.
    EXPECT_EQ(Replace(dir / "nodir" / "x", "x"),
              "the folder '" + (dir / "nodir").string() + "' does not exist");
    // None of the calls above left any file behind, not even a temporary one.
    ExpectOnly({"null-link"});
}

// ReplacingFile writes to a temporary path first. If the object is dropped without a commit, the
// old file is left untouched and the temporary file is gone.
TEST_F(ReplacingFileTest, NothingIsPutInPlaceUntilCommitted) {
    Put(dir / "kept.txt", "old");
    {
        ReplacingFile file(dir / "kept.txt");
        const std::string text = "half";
        ASSERT_EQ(
            file.Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())),
            "");
        EXPECT_FALSE(file.TemporaryPath().empty());
        EXPECT_EQ(Read(dir / "kept.txt"), "old");
    } // dropped without a commit
    EXPECT_EQ(Read(dir / "kept.txt"), "old");
    ExpectOnly({"kept.txt"});
}

} // namespace
} // namespace tq580
