// The assembly listing: each assembled source line with its address and the words it emits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq580 {

struct ListingLine {
    std::string file;
    int line = 0;
    std::optional<std::uint32_t> address; // code, data, labels and .org show one
    std::vector<std::uint16_t> words;
    std::string text;
    bool fromMacro = false; // a line of a macro expansion
};

// One text line per source line, "AAAAAA  WWWW WWWW WWWW  LINE  text", where a '+' after the
// line number marks a line of a macro expansion. Statements of more than three words continue
// on following rows, and a line "; file NAME" marks each change of file.
std::string FormatListing(const std::vector<ListingLine>& lines);

} // namespace tq580
