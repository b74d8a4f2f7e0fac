// What a source may hold besides the language: any of the three line endings, and bytes that
// must not reach a terminal as they are when an error message quotes them.

#include "asm/AsmTestSupport.h"

#include <gtest/gtest.h>

namespace tq580::asmtest {
namespace {

TEST(AsmSourceText, EveryLineEndingEndsALine) {
    const struct {
        const char* name;
        const char* end;
    } endings[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        const std::string eol = ending.end;
        EXPECT_EQ(WordsOf("NOP ; a comment ends at the line end" + eol + "LDL 1" + eol + eol +
                          "LDL 2" + eol),
                  (std::vector<std::uint16_t>{0x0000, 0x4E01, 0x4E02}));
        ExpectOneError("NOP" + eol + eol + "LDL 999" + eol + "NOP", 3, "LDL is 999");
    }
}

// The first error of a one-line source, as the tool prints it.
std::string FirstError(std::string_view source) {
    const AssembleResult result = AssembleText(source);
    return result.errors.empty() ? "(no error)" : result.errors[0].ToString();
}

TEST(AsmSourceText, ControlAndInvalidBytesInMessagesAreEscaped) {
    using namespace std::string_literals;
    const struct {
        std::string source;
        std::string error;
    } cases[] = {
        {"foo\0bar"s, "main.asm:1: error: unexpected character '\\x00'"},
        {"LDL \x01", "main.asm:1: error: unexpected character '\\x01'"},
        {"JMP \x1b[2J", "main.asm:1: error: unexpected character '\\x1B'"},
        {"NOP \x7f", "main.asm:1: error: unexpected character '\\x7F'"},
        {"NOP \xc2\x9b", "main.asm:1: error: unexpected character '\\xC2\\x9B'"}, // C1 control
        {"NOP \xff\xfe", "main.asm:1: error: unexpected character '\\xFF'"},
        {"NOP \xc3", "main.asm:1: error: unexpected character '\\xC3'"}, // cut short
        {"NOP \xe2\x82", "main.asm:1: error: unexpected character '\\xE2'"},
        {"NOP \xc0\xaf", "main.asm:1: error: unexpected character '\\xC0'"}, // overlong
        {"NOP \xed\xa0\x80", "main.asm:1: error: unexpected character '\\xED'"},
        // Text that is valid UTF-8 stays as it is.
        {"NOP \xc3\xa9", "main.asm:1: error: unexpected character '\xc3\xa9'"},
        {"NOP \xe2\x82\xac", "main.asm:1: error: unexpected character '\xe2\x82\xac'"},
        // Names in quotes come from strings, where escapes make any byte.
        {".include \"a\\tb\\r\\0.inc\"",
         "main.asm:1: error: include file 'a\\x09b\\x0D\\x00.inc' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FirstError(c.source), c.error);
    }
}

TEST(AsmSourceText, FileNamesInMessagesAreEscapedToo) {
    AssembleOptions options;
    options.fileName = "bad\x1b]0;name\x07.asm";
    const AssembleResult result = Assemble("LDL 999", options);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_TRUE(result.errors[0].ToString().starts_with("bad\\x1B]0;name\\x07.asm:1: error: "))
        << result.errors[0].ToString();
}

TEST(AsmSourceText, LongQuotesInMessagesAreShortened) {
    const std::string name(100'000, 'x');
    const AssembleResult result = AssembleText("JMP " + name);
    ASSERT_EQ(result.errors.size(), 1u);
    const std::string& message = result.errors[0].message;
    EXPECT_LT(message.size(), 400u);
    EXPECT_TRUE(message.starts_with("undefined symbol 'xxxx")) << message;
    EXPECT_NE(message.find("bytes left out"), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with("xxxx'")) << message;
}

} // namespace
} // namespace tq580::asmtest
