#include "asm/SourceFiles.h"

#include "platform/Files.h"

#include <filesystem>

namespace tq580 {

SourceReader FileSystemReader() {
    return [](const std::string& path) -> std::optional<std::string> {
        const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
        if (!bytes) {
            return std::nullopt;
        }
        return std::string(bytes->begin(), bytes->end());
    };
}

namespace assembly {

std::string IncludePath(std::string_view includer, std::string_view name) {
    const std::filesystem::path named(name);
    if (named.is_absolute()) {
        return named.lexically_normal().generic_string();
    }
    return (std::filesystem::path(includer).parent_path() / named)
        .lexically_normal()
        .generic_string();
}

std::string NormalPath(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().generic_string();
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace assembly
} // namespace tq580
