// The configuration file stores one byte a character, U+0000 to U+00FF; the command line and
// the terminal speak UTF-8. These convert between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tq580::tool {

// Latin-1 bytes of UTF-8 text; empty when the text is not UTF-8 or holds a character above
// U+00FF.
std::optional<std::string> Latin1FromUtf8(std::string_view utf8);

// UTF-8 for Latin-1 bytes, with control characters (and '"', '\') escaped so that the result
// prints on one line between quotes.
std::string PrintableFromLatin1(std::string_view latin1);

} // namespace tq580::tool
