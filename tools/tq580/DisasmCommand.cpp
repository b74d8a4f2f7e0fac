// tq580 disasm IMAGE [--raw] [--family N] [--model NAME] [--org ADDR] [--source [--symbols FILE]]
//
// ADDR is the program address of the image's first word (0 by default, as the image format
// places word 0 at address 0); it matters for page jumps and branches. The listing shows
// addresses and words; --source prints assembly that assembles back to the same words, with
// the labels of a symbol file where one is given.

#include "Commands.h"
#include "FileProblems.h"
#include "ModelName.h"
#include "StandardOutput.h"
#include "asm/Disassembler.h"
#include "asm/Lexer.h"
#include "asm/PrintableText.h"
#include "asm/SourceFiles.h"
#include "asm/SourceForm.h"
#include "asm/SymbolFile.h"
#include "formats/FirmwareImage.h"
#include "model/ChipModels.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tq580::tool {
namespace {

// Refused symbols named one a line; a hostile file may hold a million of them.
constexpr std::size_t kRefusalsShown = 20;

constexpr char kUsage[] =
    " (usage: tq580 disasm IMAGE [--raw] [--family N] [--model NAME] [--org ADDR] "
    "[--source [--symbols FILE]])";

struct DisasmRequest {
    std::string image;
    bool raw = false;
    int family = kFamily3;
    std::string model = "RK7030";
    std::uint32_t origin = 0;
    bool source = false;
    std::string symbols; // a symbol file, or empty
};

std::string Parse(Arguments args, DisasmRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool takesValue =
            arg == "--family" || arg == "--model" || arg == "--org" || arg == "--symbols";
        if (takesValue && i + 1 >= args.size()) {
            return "option '" + std::string(arg) + "' needs a value";
        }
        if (arg == "--raw") {
            request.raw = true;
        } else if (arg == "--source") {
            request.source = true;
        } else if (arg == "--symbols") {
            request.symbols = args[++i];
        } else if (arg == "--family") {
            const std::optional<std::int64_t> family = assembly::ParseNumber(args[++i]);
            if (!family || (*family != kFamily1 && *family != kFamily3)) {
                return "family must be 1 or 3, not '" + std::string(args[i]) + "'";
            }
            request.family = static_cast<int>(*family);
        } else if (arg == "--model") {
            if (std::string problem = ParseModelName(args[++i], request.model); !problem.empty()) {
                return problem;
            }
        } else if (arg == "--org") {
            const std::optional<std::int64_t> origin = assembly::ParseNumber(args[++i]);
            if (!origin || *origin < 0 || *origin >= std::int64_t{kProgramWords}) {
                return "--org takes a program address 0..0x1FFFFF, not '" + std::string(args[i]) +
                       "'";
            }
            request.origin = static_cast<std::uint32_t>(*origin);
        } else if (arg.starts_with("-")) {
            return "unknown option '" + std::string(arg) + "'";
        } else if (request.image.empty()) {
            request.image = arg;
        } else {
            return "more than one image ('" + request.image + "', '" + std::string(arg) + "')";
        }
    }
    if (request.image.empty()) {
        return "no image given";
    }
    if (!request.symbols.empty() && !request.source) {
        return "--symbols names labels in the source form only: add --source";
    }
    return {};
}

// The symbol file's name as messages show it.
std::string SymbolFileName(const DisasmRequest& request) {
    return "symbol file '" + assembly::PrintableText(request.symbols) + "'";
}

// The entries of the request's symbol file, or the problem with it.
std::string ReadSymbols(const DisasmRequest& request, std::vector<SymbolEntry>& entries) {
    if (request.symbols.empty()) {
        return {};
    }
    const SourceText file = FileSystemReader()(request.symbols);
    if (!file.text) {
        return SymbolFileName(request) + " " + file.problem;
    }
    SymbolFileContents contents = ParseSymbolFile(*file.text);
    if (!contents.error.empty()) {
        return SymbolFileName(request) + ", " + contents.error;
    }
    entries = std::move(contents.entries);
    return {};
}

// One line on stderr for each symbol the source leaves out: the source is still right, with
// made-up labels where those names would have been.
void ReportRefused(const DisasmRequest& request, const std::vector<RefusedSymbol>& refused) {
    const std::string file = SymbolFileName(request);
    for (std::size_t i = 0; i < refused.size() && i < kRefusalsShown; ++i) {
        char address[16];
        std::snprintf(address, sizeof address, "%06X",
                      static_cast<unsigned>(refused[i].symbol.address));
        const std::string line =
            "tq580 disasm: " + file + ": '" + assembly::PrintableText(refused[i].symbol.name) +
            "' at " + address + " left out, " + assembly::PrintableText(refused[i].reason) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    if (refused.size() > kRefusalsShown) {
        std::fprintf(stderr, "tq580 disasm: %s: %zu more symbols left out\n", file.c_str(),
                     refused.size() - kRefusalsShown);
    }
}

} // namespace

int DisasmCommand(Arguments args) {
    DisasmRequest request;
    if (std::string problem = Parse(args, request); !problem.empty()) {
        return UsageError("disasm", problem + kUsage);
    }
    const ImageFileContents image = ReadImageContents(request.image, !request.raw);
    if (std::string problem = ImageReadProblem(request.image, image); !problem.empty()) {
        return Failure("disasm", problem);
    }
    if (std::uint64_t{request.origin} + image.fileWords > kProgramWords) {
        return Failure("disasm", "the image does not fit in program memory from --org on");
    }
    if (request.source) {
        SourceFormOptions options{request.family, request.model, request.origin, {}};
        if (std::string problem = ReadSymbols(request, options.symbols); !problem.empty()) {
            return Failure("disasm", problem);
        }
        std::vector<RefusedSymbol> refused;
        const std::string source = DisassembleSource(image.words, options, &refused);
        ReportRefused(request, refused);
        // A failed write is reported by the end of the command.
        StandardOutput().Write(source);
        return 0;
    }
    DescriptorOutput& out = StandardOutput();
    for (const DisasmLine& line :
         Disassemble(image.words, request.family, request.model, request.origin)) {
        if (!out.Write(FormatDisasmLine(line)) || !out.Write(std::string_view("\n"))) {
            break; // the end of the command reports it
        }
    }
    return 0;
}

} // namespace tq580::tool
