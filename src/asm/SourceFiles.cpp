/*
 * Resolves the paths named by .include and normalizes paths so that two names of the same file
 * compare equal. It also words the error for a file above the size limit and splits a text into
 * its lines.
 */
#include "asm/SourceFiles.h"

#include "asm/Limits.h"

#include <filesystem>

namespace tq580::assembly {

std::string IncludePath(std::string_view includer, std::string_view name) {
    const std::filesystem::path named(name);
    // An absolute name ignores the includer.
    if (named.is_absolute()) {
        return named.lexically_normal().generic_string();
    }
    // Includer "src/main.s" with "../lib/io.s" gives "lib/io.s"; an includer with no folder leaves
    // the name relative to the current folder.
    return (std::filesystem::path(includer).parent_path() / named)
        .lexically_normal()
        .generic_string();
}

std::string NormalPath(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

std::string TooLargeProblem(std::uintmax_t bytes) {
    return "is too large (" + std::to_string(bytes) + " bytes; the limit is " +
           std::to_string(kMaxSourceBytes >> 20) + " MiB)";
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line end adds no empty line: "a\n" gives ["a"], "a\n\nb" gives ["a", "", "b"], and
    // an empty text gives none.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.emplace_back(text.substr(start, end - start));
        // "\r\n" is one line end; a lone "\r" is one too (old Macintosh files).
        const bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        start = end + (crlf ? 2 : 1);
    }
    return lines;
}

} // namespace tq580::assembly
