// The configuration reader on arbitrary files. Besides crashes and reads past the end, it
// checks that what the reader accepts is what the writer would have produced.
//
// The first input byte picks the form: even, the rest is a file as it lies on disk; odd, the
// rest is descrambled content that gets a correct checksum and is scrambled, so that mutations
// reach the length checks instead of stopping at the checksum.

#include "formats/ConfigFile.h"
#include "formats/Scramble.h"
#include "frontend/login/ReadConfig.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::vector<std::uint8_t> FileFromInput(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> file(input.begin() + 1, input.end());
    if ((input[0] & 1) != 0) {
        const std::uint16_t sum = tq580::ConfigChecksum(file);
        file.push_back(static_cast<std::uint8_t>(sum >> 8));
        file.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        tq580::Scramble(file);
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // An exact-size heap copy, so that the address sanitizer sees any read past its end.
    const std::vector<std::uint8_t> file = FileFromInput(std::span(data, size));
    const std::span<const std::uint8_t> bytes(file.data(), file.size());

    const tq580::ConfigFileContents contents = tq580::DecodeConfigFile(bytes);
    const std::optional<tq580::ConfiguredLogin> login = tq580::ParseConfig(bytes);
    Require(login.has_value() == (contents.problem == tq580::ConfigProblem::None));
    if (!login) {
        return 0;
    }
    const tq580::LoginConfig& config = contents.config;
    Require(5 + config.userName.size() + config.password.size() + contents.extraBytes ==
            file.size());
    Require(login->userName.size() <= config.userName.size());
    Require(login->password.size() <= config.password.size());
    Require(login->loginRequired == (contents.loginFlag != 0));
    // A file in the writer's own form reads back to the same bytes.
    if (contents.extraBytes == 0 && contents.loginFlag <= 1) {
        const std::optional<std::vector<std::uint8_t>> written = tq580::EncodeConfigFile(config);
        Require(written.has_value() && *written == file);
    }
    return 0;
}
