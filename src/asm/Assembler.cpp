#include "asm/Assembler.h"

#include "asm/Emitter.h"
#include "asm/Layout.h"
#include "asm/Lexer.h"
#include "asm/Limits.h"
#include "asm/PrintableText.h"
#include "model/ChipModels.h"

namespace tq580 {
namespace {

// Errors quote file names and source text, which may hold any byte: they leave the assembler
// printable and of bounded length.
std::vector<AsmError> Printable(std::vector<AsmError> errors) {
    for (AsmError& error : errors) {
        error.file = assembly::PrintableText(error.file);
        error.message = assembly::PrintableText(error.message);
    }
    return errors;
}

AssembleResult Failure(const std::string& file, std::string message) {
    AssembleResult result;
    result.errors = Printable({{file, 0, std::move(message)}});
    return result;
}

} // namespace

AssembleResult Assemble(std::string_view source, const AssembleOptions& options) {
    const std::string model = assembly::ToUpper(options.model);
    if (LookupModel(model).index == kNoModel) {
        return Failure(options.fileName, "unknown model '" + options.model + "'");
    }
    if (options.family != kFamily1 && options.family != kFamily3) {
        return Failure(options.fileName,
                       "family must be 1 or 3, not " + std::to_string(options.family));
    }
    if (source.size() > assembly::kMaxSourceBytes) {
        return Failure(options.fileName, "source file " + assembly::TooLargeProblem(source.size()));
    }

    AssembleResult result;
    assembly::Diagnostics diagnostics;
    assembly::SymbolTable symbols;
    assembly::LayoutSettings settings{options.family, model,
                                      options.readFile ? options.readFile : FileSystemReader()};
    // The layout owns the predefined names the statements point to: it lives through both passes.
    assembly::Layout layout(std::move(settings), symbols, diagnostics);
    layout.Run(options.fileName, source);
    if (layout.Stopped()) {
        // The rest of the source was not read: what it would have defined is not known, and
        // the encoding pass would only report that.
        result.errors = Printable(diagnostics.InSourceOrder());
        return result;
    }
    symbols.ResolveWaiting(diagnostics);

    const std::vector<assembly::Statement>& statements = layout.Statements();
    assembly::CheckOverlaps(statements, diagnostics);
    assembly::EmittedProgram program = assembly::Emit(statements, symbols, diagnostics);

    result.words = std::move(program.words);
    result.listing = std::move(program.listing);
    result.errors = Printable(diagnostics.InSourceOrder());
    result.symbols = symbols.Values();
    result.labels = symbols.Labels();
    return result;
}

AssembleResult AssembleFile(const std::string& path, AssembleOptions options) {
    if (!options.readFile) {
        options.readFile = FileSystemReader();
    }
    const SourceText source = options.readFile(path);
    if (!source.text) {
        return Failure(path, "source file " + source.problem);
    }
    options.fileName = path;
    return Assemble(*source.text, options);
}

} // namespace tq580
