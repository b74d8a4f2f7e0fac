// Reading source files and finding included ones.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

// The text of a source file, or nothing when it cannot be read. Tests pass a map of files.
using SourceReader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads files from the file system.
SourceReader FileSystemReader();

namespace assembly {

// The path of a file named in `.include` by `includer`: relative names are relative to the
// folder of the including file.
std::string IncludePath(std::string_view includer, std::string_view name);

// A path in a normal form, for telling whether two includes name the same file.
std::string NormalPath(std::string_view path);

// The lines of a text; "\r\n" ends a line like "\n".
std::vector<std::string> SplitLines(std::string_view text);

} // namespace assembly
} // namespace tq580
