// The assembler on arbitrary sources. Besides crashes, reads out of bounds, stack overflows and
// runaway memory or time (the run's limits catch those), it checks that every error is one
// printable line and that what assembles disassembles to text that assembles back to the
// same words.
//
// The input is a set of files: the main source "main.asm" up to the first line "@@@ NAME",
// then the file NAME up to the next such line, and so on. Includes read from these files
// only, never from the file system.

#include "asm/Assembler.h"
#include "asm/Disassembler.h"
#include "model/ChipModels.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kFileMark = "@@@ ";

// Programs up to this many words are disassembled and assembled again; larger ones cost more
// than the rest of an input.
constexpr std::size_t kRoundTripWords = 4096;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::map<std::string, std::string> FilesFromInput(std::string_view input) {
    std::map<std::string, std::string> files;
    std::string* file = &files["main.asm"];
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line =
            input.substr(0, end == std::string_view::npos ? end : end + 1);
        input.remove_prefix(line.size());
        if (line.starts_with(kFileMark)) {
            std::string_view name = line.substr(kFileMark.size());
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
                name.remove_suffix(1);
            }
            file = &files[std::string(name)];
            file->clear();
        } else {
            file->append(line);
        }
    }
    return files;
}

// One line of text that a terminal shows as it is: no control character of any kind.
bool Printable(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
}

void CheckRoundTrip(const tq580::AssembleResult& result) {
    if (result.words.size() > kRoundTripWords) {
        return;
    }
    std::string source;
    for (const tq580::DisasmLine& line : tq580::Disassemble(result.words, 3, "RK7030")) {
        source += ".org " + std::to_string(line.address) + "\n" + line.text + "\n";
    }
    const tq580::AssembleResult again = tq580::Assemble(source);
    Require(again.Ok());
    Require(again.words == result.words);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::map<std::string, std::string> files =
        FilesFromInput({reinterpret_cast<const char*>(data), size});
    tq580::AssembleOptions options;
    options.fileName = "main.asm";
    options.readFile = [&files](const std::string& path) -> tq580::SourceText {
        const auto it = files.find(path);
        if (it == files.end()) {
            return {};
        }
        return tq580::SourceText{it->second};
    };
    const tq580::AssembleResult result = tq580::Assemble(files.at("main.asm"), options);

    for (const tq580::AsmError& error : result.errors) {
        Require(error.line >= 0);
        Require(Printable(error.ToString()));
        Require(error.ToString().size() < 4096);
    }
    if (!result.Ok()) {
        return 0;
    }
    Require(result.words.size() <= tq580::kProgramWords);
    (void)tq580::FormatListing(result.listing);
    CheckRoundTrip(result);
    return 0;
}
