#include "asm/Assembler.h"

#include "asm/Emitter.h"
#include "asm/Layout.h"
#include "asm/Lexer.h"
#include "core/ChipModels.h"

namespace tq580 {

AssembleResult Assemble(std::string_view source, const AssembleOptions& options) {
    AssembleResult result;
    const std::string model = assembly::ToUpper(options.model);
    if (LookupModel(model).index == kNoModel) {
        result.errors.push_back({options.fileName, 0, "unknown model '" + options.model + "'"});
        return result;
    }
    if (options.family != kFamily1 && options.family != kFamily3) {
        result.errors.push_back(
            {options.fileName, 0, "family must be 1 or 3, not " + std::to_string(options.family)});
        return result;
    }

    assembly::Diagnostics diagnostics;
    assembly::SymbolTable symbols;
    assembly::LayoutSettings settings{options.family, model,
                                      options.readFile ? options.readFile : FileSystemReader()};
    // The layout owns the predefined names the statements point to: it lives through both passes.
    assembly::Layout layout(std::move(settings), symbols, diagnostics);
    layout.Run(options.fileName, source);
    symbols.ResolveWaiting(diagnostics);

    const std::vector<assembly::Statement>& statements = layout.Statements();
    assembly::CheckOverlaps(statements, diagnostics);
    assembly::EmittedProgram program = assembly::Emit(statements, symbols, diagnostics);

    result.words = std::move(program.words);
    result.listing = std::move(program.listing);
    result.errors = diagnostics.InSourceOrder();
    result.symbols = symbols.Values();
    return result;
}

AssembleResult AssembleFile(const std::string& path, AssembleOptions options) {
    if (!options.readFile) {
        options.readFile = FileSystemReader();
    }
    const std::optional<std::string> source = options.readFile(path);
    if (!source) {
        AssembleResult result;
        result.errors.push_back({path, 0, "cannot read the source file"});
        return result;
    }
    options.fileName = path;
    return Assemble(*source, options);
}

} // namespace tq580
