// Text from a file as messages show it. Files (and their names) may hold any byte, and an error
// that quotes a NUL, an escape sequence or a broken UTF-8 sequence raw would garble or drive the
// terminal it is printed on; a quote of a megabyte-long name would bury the other errors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq580 {

// The length of the UTF-8 sequence at the start of `text`: 1 to 4, or 0 when the bytes there
// are no valid sequence (a stray continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, or a sequence cut short).
std::size_t Utf8SequenceLength(std::string_view text);

// `text` with control characters (C0, DEL and C1) and bytes of no valid UTF-8 sequence
// written as \xHH, and the middle of a text longer than `maxBytes` left out. Printable ASCII
// (the backslash too) and other valid UTF-8 stay as they are.
std::string PrintableText(std::string_view text, std::size_t maxBytes = 300);

} // namespace tq580
