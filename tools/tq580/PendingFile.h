// An output file that appears only when everything went well: the content goes to a temporary
// file in the same folder, and Commit renames it into place. A pending file that is never
// committed removes its temporary file, so a failed command leaves nothing behind.
//
// A path that names something other than a regular file (a terminal, a pipe, /dev/null) is
// written directly: renaming over it would replace the device or pipe with a file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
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

    // Opens the temporary file for output written in pieces (a long trace); null when it
    // cannot be created. Commit closes it.
    std::ostream* OpenStream();

    // Moves the temporary file to the path. Returns an error message, or empty on success.
    std::string Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    bool written_ = false;
    bool direct_ = false;
    std::ofstream stream_;
};

} // namespace tq580::tool
