// The listing: addresses, words (continued on further rows), line numbers, macro lines and
// file changes.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

TEST(AsmListing, ShowsAddressWordsAndSource) {
    const AssembleResult result = AssembleText("; demo\n"
                                               "start: DJNZA 1, start\n"
                                               ".macro two\n"
                                               "NOP\n"
                                               ".endm\n"
                                               "two\n"
                                               ".include \"t.inc\"\n"
                                               "msg: .db \"abcdefgh\"",
                                               {{"t.inc", "RET\n"}});
    // ASSERT rather than EXPECT, so a failed assembly stops here and prints every error instead of
    // also failing the listing compare.
    ASSERT_TRUE(result.Ok()) << ErrorsOf(result);
    EXPECT_EQ(FormatListing(result.listing),
              "; file main.asm\n"
              "                            1  ; demo\n"
              "000000  5001 0000           2  start: DJNZA 1, start\n"
              "                            3  .macro two\n"
              "                            4  NOP\n"
              "                            5  .endm\n"
              "                            6  two\n"
              "000002  0000                6+ NOP\n"
              "                            7  .include \"t.inc\"\n"
              "; file t.inc\n"
              "000003  2BFE                1  RET\n"
              "; file main.asm\n"
              "000004  6261 6463 6665      8  msg: .db \"abcdefgh\"\n"
              "000007  6867\n");
}

} // namespace
} // namespace tq580::asmtest
