// .include through an in-memory set of files: relative paths, errors inside included files,
// missing files and cycles.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

// Each include resolves against the folder of the file that holds it. So lib/defs.inc reaches
// lib/more/regs.inc, and that file reaches lib/macros.inc through "..". The single word 0x2141 is
// STA of SLOT, which is 0x40 + 1.
TEST(AsmInclude, PathsAreRelativeToTheIncludingFile) {
    const FileMap files = {
        {"lib/defs.inc", "BASE = 0x40\n.include \"more/regs.inc\"\n"},
        {"lib/more/regs.inc", "SLOT = BASE + 1\n.include \"../macros.inc\"\n"},
        {"lib/macros.inc", ".ifndef MACROS_INC\nMACROS_INC = 1\n"
                           ".macro store r\nSTA r\n.endm\n.endif\n"},
    };
    // The second inclusion of macros.inc is skipped by its guard.
    EXPECT_EQ(WordsOf(".include \"lib/defs.inc\"\nstore SLOT\n.include \"lib/macros.inc\"", files),
              (std::vector<std::uint16_t>{0x2141}));
}

// Reading the same file a second time, after the first inclusion has ended, is not reported as a
// cycle.
TEST(AsmInclude, IncludingTwiceIsNotACycle) {
    const FileMap files = {{"consts.inc", "; nothing but a comment\n"}};
    EXPECT_TRUE(AssembleText(".include \"consts.inc\"\n.include \"consts.inc\"", files).Ok());
}

TEST(AsmInclude, ErrorsNameTheIncludedFileAndLine) {
    const FileMap files = {{"lib/code.inc", "NOP\nNOP\nLDL 999\n"}};
    ExpectOneError(AssembleText("NOP\n.include \"lib/code.inc\"", files), "lib/code.inc", 3,
                   "operand 1 (k) of LDL is 999");
}

TEST(AsmInclude, MissingFilesAndCyclesAreErrors) {
    ExpectOneError("NOP\n.include \"nope.inc\"", 2, "include file 'nope.inc' not found");
    ExpectOneError(".include nope.inc", 1, ".include takes a file name in quotes");
    ExpectOneError(".include \"main.asm\"", 1, "include cycle: main.asm -> main.asm");

    const FileMap files = {
        {"lib/a.inc", "NOP\n.include \"b.inc\"\n"},
        {"lib/b.inc", "NOP\n\n.include \"./a.inc\"\n"},
    };
    ExpectOneError(AssembleText(".include \"lib/a.inc\"", files), "lib/b.inc", 3,
                   "include cycle: lib/a.inc -> lib/b.inc -> lib/a.inc");
}

// A missing name from an included file is reported with the path that was tried, resolved against
// that file's folder.
TEST(AsmInclude, MissingFileIsNamedWithItsPath) {
    ExpectOneError(AssembleText(".include \"lib/x.inc\"", {{"lib/a.inc", ".include \"y.inc\"\n"}}),
                   "main.asm", 1, "include file 'lib/x.inc' not found");
    ExpectOneError(AssembleText(".include \"lib/a.inc\"", {{"lib/a.inc", ".include \"y.inc\"\n"}}),
                   "lib/a.inc", 1, "include file 'y.inc' not found (looked for 'lib/y.inc')");
}

} // namespace
} // namespace tq580::asmtest
