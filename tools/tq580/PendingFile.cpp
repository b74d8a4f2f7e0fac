#include "PendingFile.h"

#include <fstream>
#include <random>
#include <system_error>

namespace tq580::tool {

PendingFile::PendingFile(std::filesystem::path path) : path_(std::move(path)) {
    std::random_device random;
    temporary_ = path_;
    temporary_.replace_filename("." + path_.filename().string() + "." +
                                std::to_string(random() & 0xFFFFFF) + ".tmp");
}

PendingFile::~PendingFile() {
    if (written_) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

std::string PendingFile::Write(std::span<const std::uint8_t> bytes) {
    std::ofstream out(temporary_, std::ios::binary | std::ios::trunc);
    written_ = true;
    if (out) {
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
    }
    if (!out) {
        return "cannot write '" + path_.string() + "'";
    }
    return {};
}

std::string PendingFile::Commit() {
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) {
        return "cannot write '" + path_.string() + "': " + error.message();
    }
    written_ = false;
    return {};
}

} // namespace tq580::tool
