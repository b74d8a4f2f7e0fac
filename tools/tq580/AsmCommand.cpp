// tq580 asm SOURCE -o OUT [--format raw|sim] [--listing FILE] [--symbols FILE] [--model NAME]
//
// Prints every error and writes nothing when there is one; otherwise writes the image (and the
// listing) through temporary files, so that no half-written output is ever left behind.

#include "Commands.h"
#include "DistinctFiles.h"
#include "ModelName.h"
#include "PendingFile.h"
#include "asm/Assembler.h"
#include "asm/SymbolFile.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tq580::tool {
namespace {

// Appended to every usage problem so that each message ends with the whole synopsis.
constexpr char kUsage[] =
    " (usage: tq580 asm SOURCE -o OUT [--format raw|sim] [--listing FILE] [--symbols FILE] "
    "[--model NAME])";

// The parsed command line. Each field stays empty when its option is absent, except `model`, which
// starts as RK7030.
struct AsmRequest {
    std::string source;
    std::string output;
    std::string format; // "raw", "sim" or empty: from the output's extension
    std::string listing;
    std::string symbols; // the symbol file, or empty
    std::string model = "RK7030";
};

// Fills the request or returns the problem.
std::string Parse(Arguments args, AsmRequest& request) {
    // Options and the source may come in any order. A repeated option simply overwrites the value
    // given earlier.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool takesValue = arg == "-o" || arg == "--format" || arg == "--listing" ||
                                arg == "--symbols" || arg == "--model";
        // This check comes before any `args[++i]` below, so no option reads past the end. For
        // example, with `asm a.s -o` the `-o` is at index 2 of 3, and 2 + 1 >= 3 returns here.
        if (takesValue && i + 1 >= args.size()) {
            return "option '" + std::string(arg) + "' needs a value";
        }
        if (arg == "-o") {
            request.output = args[++i];
        } else if (arg == "--format") {
            request.format = args[++i];
        } else if (arg == "--listing") {
            request.listing = args[++i];
        } else if (arg == "--symbols") {
            request.symbols = args[++i];
        } else if (arg == "--model") {
            // A non-empty string from ParseModelName is the problem, and it is returned as it
            // stands.
            if (std::string problem = ParseModelName(args[++i], request.model); !problem.empty()) {
                return problem;
            }
        } else if (arg.starts_with("-")) {
            return "unknown option '" + std::string(arg) + "'";
        } else if (request.source.empty()) {
            request.source = arg;
        } else {
            return "more than one source file ('" + request.source + "', '" + std::string(arg) +
                   "')";
        }
    }
    // The required parts are checked only after the loop, so their position on the command line
    // does not matter.
    if (request.source.empty()) {
        return "no source file given";
    }
    if (request.output.empty()) {
        return "no output file given (-o OUT)";
    }
    // An explicit --format wins over the name. Otherwise the extension decides, compared exactly:
    // "out.BIN" matches neither case and is refused.
    if (request.format.empty()) {
        const std::string extension = std::filesystem::path(request.output).extension().string();
        if (extension == ".bin") {
            request.format = "raw";
        } else if (extension == ".sim") {
            request.format = "sim";
        } else {
            return "cannot tell the image format of '" + request.output +
                   "': name it .bin or .sim, or pass --format raw|sim";
        }
    }
    // A format that came from --format has not been checked yet, so it is validated here.
    if (request.format != "raw" && request.format != "sim") {
        return "unknown format '" + request.format + "' (raw or sim)";
    }
    return {};
}

// Opens `file` at `path` and writes `text` to it; returns the problem, or empty.
std::string WriteText(std::optional<PendingFile>& file, const std::string& path,
                      const std::string& text) {
    // The PendingFile is built inside the caller's optional, so it outlives this call and can be
    // committed later together with the other outputs.
    file.emplace(path);
    return file->Write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace

int AsmCommand(Arguments args) {
    AsmRequest request;
    if (std::string problem = Parse(args, request); !problem.empty()) {
        return UsageError("asm", problem + kUsage);
    }

    // Each output is paired with the option that named it, for the messages.
    std::vector<NamedFile> outputs = {{"-o", request.output}};
    if (!request.listing.empty()) {
        outputs.push_back({"--listing", request.listing});
    }
    if (!request.symbols.empty()) {
        outputs.push_back({"--symbols", request.symbols});
    }
    std::vector<NamedFile> inputs = {{"the source", request.source}};
    // This first check runs before assembling, so a clash with the source stops the command before
    // any file is read or written.
    if (std::string problem = FindSharedFile(inputs, outputs); !problem.empty()) {
        return UsageError("asm", problem + ", nothing written");
    }

    // The included files are inputs too; they are known once the assembler has read them.
    AssembleOptions options;
    options.model = request.model;
    std::vector<std::string> read;
    // The reader records each path it is asked for, then hands the path to the file-system reader.
    // `read` is captured by reference, and it lives until after AssembleFile returns.
    options.readFile = [&read, fileSystem = FileSystemReader()](const std::string& path) {
        read.push_back(path);
        return fileSystem(path);
    };
    const AssembleResult result = AssembleFile(request.source, options);
    // Every error is printed, then one summary line follows. For example, 3 errors give "3 errors,
    // nothing written", and 1 gives "1 error, nothing written".
    if (!result.Ok()) {
        for (const AsmError& error : result.errors) {
            std::fprintf(stderr, "%s\n", error.ToString().c_str());
        }
        return Failure("asm", std::to_string(result.errors.size()) +
                                  (result.errors.size() == 1 ? " error" : " errors") +
                                  ", nothing written");
    }

    // The source is already among the inputs, so only the other paths the assembler read are
    // added.
    for (const std::string& path : read) {
        if (path != request.source) {
            inputs.push_back({"the included file", path});
        }
    }
    // The check is repeated with the included files, still before any output is opened.
    if (std::string problem = FindSharedFile(inputs, outputs); !problem.empty()) {
        return UsageError("asm", problem + ", nothing written");
    }

    // A raw image keeps the plain bytes. A sim image is scrambled in place first.
    std::vector<std::uint8_t> image = BytesFromWords(result.words);
    if (request.format == "sim") {
        Scramble(image);
    }
    // The image is written first. Each later file is opened and written only if everything before
    // it succeeded, and the listing and symbol files exist only when asked for.
    PendingFile imageFile(request.output);
    std::optional<PendingFile> listingFile;
    std::optional<PendingFile> symbolFile;
    std::string problem = imageFile.Write(image);
    if (problem.empty() && !request.listing.empty()) {
        problem = WriteText(listingFile, request.listing, FormatListing(result.listing));
    }
    if (problem.empty() && !request.symbols.empty()) {
        problem = WriteText(symbolFile, request.symbols, FormatSymbolFile(result.labels));
    }
    if (problem.empty()) {
        // CommitAll runs only after every write succeeded. An output that was not requested is
        // passed as a null pointer.
        problem = CommitAll({&imageFile, listingFile ? &*listingFile : nullptr,
                             symbolFile ? &*symbolFile : nullptr});
    }
    if (!problem.empty()) {
        return Failure("asm", problem);
    }
    return 0;
}

} // namespace tq580::tool
