// An output file that appears only when everything went well: the content goes to a temporary
// file in the same folder, and Commit renames it into place. A pending file that is never
// committed removes its temporary file, so a failed command leaves nothing behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tq580::tool {

class PendingFile {
public:
    explicit PendingFile(std::filesystem::path path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Writes the temporary file. Returns an error message, or empty on success.
    std::string Write(std::span<const std::uint8_t> bytes);

    // Moves the temporary file to the path. Returns an error message, or empty on success.
    std::string Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool written_ = false;
};

} // namespace tq580::tool
