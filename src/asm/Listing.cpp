/*
 * Turns listing lines into text rows in fixed columns. FormatListing walks the lines and writes a
 * file header whenever the file differs from the previous line's. AppendRow lays out each row, and
 * statements longer than three words continue on rows that carry only an address and words.
 */
#include "asm/Listing.h"

#include <cstdio>

namespace tq580 {
namespace {

constexpr std::size_t kWordsPerRow = 3;

// Both address forms are eight characters wide, so rows without an address keep the words column
// aligned.
void AppendRow(std::string& out, const std::optional<std::uint32_t>& address,
               const std::vector<std::uint16_t>& words, std::size_t first, const char* lineColumn,
               const std::string& text) {
    char buffer[64];
    if (address) {
        std::snprintf(buffer, sizeof buffer, "%06X  ", static_cast<unsigned>(*address));
    } else {
        std::snprintf(buffer, sizeof buffer, "%8s", "");
    }
    out += buffer;
    std::string column;
    for (std::size_t i = first; i < words.size() && i < first + kWordsPerRow; ++i) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(words[i]));
        column += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%-15s %6s ", column.c_str(), lineColumn);
    out += buffer;
    out += text;
    // Continuation rows have an empty line column and text, so without this their padding would be
    // left at the row's end.
    while (!out.empty() && (out.back() == ' ')) {
        out.pop_back();
    }
    out += '\n';
}

} // namespace

std::string FormatListing(const std::vector<ListingLine>& lines) {
    std::string out;
    const std::string* file = nullptr;
    for (const ListingLine& line : lines) {
        // Compared by content with the previous line's file, so returning to a file after an
        // include writes its header again.
        if (file == nullptr || *file != line.file) {
            file = &line.file;
            out += "; file " + line.file + "\n";
        }
        char lineColumn[16];
        std::snprintf(lineColumn, sizeof lineColumn, "%5d%c", line.line,
                      line.fromMacro ? '+' : ' ');
        AppendRow(out, line.address, line.words, 0, lineColumn, line.text);
        // Seven words at 0x100 give rows at 000100 (words 0-2), 000103 (3-5) and 000106 (6).
        for (std::size_t first = kWordsPerRow; first < line.words.size(); first += kWordsPerRow) {
            const std::uint32_t address = *line.address + static_cast<std::uint32_t>(first);
            AppendRow(out, address, line.words, first, "", "");
        }
    }
    return out;
}

} // namespace tq580
