// Reading source files and finding included ones.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

// The text of a source file, or why there is none.
struct SourceText {
    std::optional<std::string> text;
    // Without text: what is wrong with the file, worded to follow its name ("not found",
    // "is a folder", "cannot be read (permission denied)", ...).
    std::string problem = "not found";

    SourceText() = default;
    // A reader that only tells found from not found may return an optional string.
    SourceText(std::optional<std::string> found) : text(std::move(found)) {}
    static SourceText Problem(std::string why) {
        SourceText none;
        none.problem = std::move(why);
        return none;
    }
};

// Reads one source file. Tests pass a map of files, the fuzzer text of its own.
using SourceReader = std::function<SourceText(const std::string& path)>;

// Reads regular files from the file system, and refuses anything else (folders, pipes,
// devices) and files above the assembler's size limit without reading them.
SourceReader FileSystemReader();

namespace assembly {

// The path of a file named in `.include` by `includer`: relative names are relative to the
// folder of the including file.
std::string IncludePath(std::string_view includer, std::string_view name);

// A path in a normal form, for telling whether two includes name the same file.
std::string NormalPath(std::string_view path);

// The problem of a source of `bytes` bytes, above kMaxSourceBytes: "is too large (...)".
std::string TooLargeProblem(std::uintmax_t bytes);

// The lines of a text. "\n", "\r\n" and a lone "\r" each end a line.
std::vector<std::string> SplitLines(std::string_view text);

} // namespace assembly
} // namespace tq580
