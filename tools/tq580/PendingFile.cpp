#include "PendingFile.h"

#include <random>
#include <system_error>

namespace tq580::tool {

PendingFile::PendingFile(std::filesystem::path path) : path_(std::move(path)) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path_, error);
    direct_ = !error && std::filesystem::exists(status) &&
              !std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status);
    if (direct_) {
        temporary_ = path_;
        return;
    }
    std::random_device random;
    temporary_ = path_;
    temporary_.replace_filename("." + path_.filename().string() + "." +
                                std::to_string(random() & 0xFFFFFF) + ".tmp");
}

PendingFile::~PendingFile() {
    if (written_ && !direct_) {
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

std::ostream* PendingFile::OpenStream() {
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    written_ = true;
    return stream_ ? &stream_ : nullptr;
}

std::string PendingFile::Commit() {
    if (stream_.is_open()) {
        stream_.close();
        if (!stream_) {
            return "cannot write '" + path_.string() + "'";
        }
    }
    if (direct_) {
        return {};
    }
    std::error_code error;
    std::filesystem::rename(temporary_, path_, error);
    if (error) {
        return "cannot write '" + path_.string() + "': " + error.message();
    }
    written_ = false;
    return {};
}

} // namespace tq580::tool
