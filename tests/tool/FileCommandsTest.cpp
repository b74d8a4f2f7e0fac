// tq580 scramble and tq580 config, run as a separate process.

#include "formats/ConfigFile.h"
#include "tool/ToolTestSupport.h"

namespace tq580 {
namespace {

// Adds nothing to the shared fixture; it only names this group of tests.
class ToolFiles : public test::ToolFixture {};

// The tool's output must match the library's Scramble on the same bytes. Scrambling that result
// again must give back the input, so the transform undoes itself. The input has an odd byte count.
TEST_F(ToolFiles, ScrambleUsesTheLoadersKeyAndUndoesItself) {
    const std::string plain = "firmware words\x01\x02\xFF and an odd tail";
    WriteBytes("plain.bin", plain);
    ToolOk("scramble plain.bin once.sim");
    std::vector<std::uint8_t> expected(plain.begin(), plain.end());
    Scramble(expected);
    EXPECT_EQ(Read(Path("once.sim")), std::string(expected.begin(), expected.end()));

    // The second pass turns the scrambled file back into the plain bytes.
    ToolOk("scramble once.sim twice.bin");
    EXPECT_EQ(Read(Path("twice.bin")), plain);

    // The loader reads the scrambled file as the words of the plain one.
    const std::optional<std::vector<std::uint16_t>> words = ReadImageFile(Path("once.sim"));
    ASSERT_TRUE(words);
    // The input is 33 bytes long, so its last byte does not fill a 16-bit word and is absent from
    // the words.
    EXPECT_EQ(BytesFromWords(*words), std::vector<std::uint8_t>(plain.begin(), plain.end() - 1));
}

// Five fixed bytes plus one byte per character: 5 + "alice" (5) + "s3cret pw" (9) = 19.
TEST_F(ToolFiles, ConfigMadeByTheToolChecksAsValid) {
    ToolOk("config make --user alice --password 's3cret pw' --login -o config.cfg");
    EXPECT_EQ(ToolOk("config check config.cfg"), "config.cfg: valid, 19 bytes\n"
                                                 "user name: \"alice\"\n"
                                                 "password: \"s3cret pw\"\n"
                                                 "login required: yes (flag byte 1)\n"
                                                 "checksum: 0x0568\n");

    // Empty fields and no login make the 5-byte minimum; a name beyond ASCII is stored one byte
    // a character and shown again as typed.
    ToolOk("config make --user '' --password '' -o empty.cfg");
    // With both strings empty, only the five fixed bytes remain.
    EXPECT_EQ(Read(Path("empty.cfg")).size(), 5u);
    EXPECT_NE(ToolOk("config check empty.cfg").find("login required: no (flag byte 0)"),
              std::string::npos);
    // 'Zoë' is three characters and 'x' one, so 5 + 3 + 1 = 9 bytes, with ë taking one byte.
    ToolOk("config make --user 'Zoë' --password x -o latin.cfg");
    EXPECT_EQ(Read(Path("latin.cfg")).size(), 9u);
    EXPECT_NE(ToolOk("config check latin.cfg").find("user name: \"Zoë\""), std::string::npos);
}

TEST_F(ToolFiles, ConfigCheckSaysWhatIsWrong) {
    ToolOk("config make --user bob --password pw -o good.cfg");
    std::string bytes = Read(Path("good.cfg"));

    std::string flipped = bytes;
    // XOR with 0x10 flips one bit of the stored file, which must break the checksum.
    flipped[3] = static_cast<char>(flipped[3] ^ 0x10);
    WriteBytes("flipped.cfg", flipped);
    // Four bytes is one short of the five-byte minimum.
    WriteBytes("short.cfg", bytes.substr(0, 4));
    // A file whose checksum holds but whose lengths reach past its end.
    std::vector<std::uint8_t> crafted = {200, 1, 0, 0};
    // The checksum covers only the two length bytes. It is stored high byte first in bytes 2 and
    // 3, which the inserted flag then shifts to bytes 3 and 4.
    const std::uint16_t sum = ConfigChecksum(std::span(crafted).first(2));
    crafted[2] = static_cast<std::uint8_t>(sum >> 8);
    crafted[3] = static_cast<std::uint8_t>(sum);
    crafted.insert(crafted.begin() + 2, 0); // a flag byte, sum unchanged
    // The file is scrambled before writing because the tool unscrambles whatever it reads, as it
    // does with the files it writes.
    Scramble(crafted);
    WriteBytes("lengths.cfg", std::string(crafted.begin(), crafted.end()));

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"flipped.cfg", "flipped.cfg: checksum mismatch: stored 0x"},
        {"short.cfg", "short.cfg: too short: 4 bytes, at least 5 needed"},
        {"lengths.cfg", "the name and password lengths run past the end of the 5-byte file"},
        {"missing.cfg", "cannot read 'missing.cfg'"},
    };
    // Each broken or missing file must exit with 1 and put exactly one line on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const test::ToolResult run = Tool(std::string("config check ") + c.file);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(ToolFiles, BadArgumentsGiveOneLineAndAFailingExit) {
    WriteBytes("in.bin", "abc");
    // 256 characters is one more than a single length byte can hold.
    const std::string longName(256, 'n');
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"scramble in.bin", "too few file names"},
        {"scramble in.bin a b", "too many file names"},
        {"scramble --fast in.bin out", "unknown option '--fast'"},
        {"scramble missing.bin out.bin", "cannot read 'missing.bin'"},
        {"scramble in.bin nodir/out.bin", "cannot write 'nodir/out.bin'"},
        {"config", "no action given"},
        {"config show x", "unknown action 'show'"},
        {"config make --password p -o c.cfg", "no --user given"},
        {"config make --user u -o c.cfg", "no --password given"},
        {"config make --user u --password p", "no output file given"},
        {"config make --user u --password p --admin -o c.cfg", "unknown option '--admin'"},
        {"config make --user u --password", "option '--password' needs a value"},
        {"config make --user " + longName + " --password p -o c.cfg", "at most 255 fit"},
        {"config make --user 'Ω' --password p -o c.cfg", "holds a character the file cannot"},
        {"config make --user u --password p -o nodir/c.cfg", "cannot write 'nodir/c.cfg'"},
        {"config check", "no file given"},
        {"config check a.cfg b.cfg", "more than one file given"},
    };
    // Only a nonzero exit is required here, and the message must fit on one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.substr(0, 60));
        const test::ToolResult run = Tool(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // None of the failed `config make` runs may leave c.cfg behind, not even the ones that got as
    // far as checking the output name.
    EXPECT_FALSE(std::filesystem::exists(Path("c.cfg")));
}

} // namespace
} // namespace tq580
