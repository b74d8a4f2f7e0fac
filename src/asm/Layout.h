// The first pass: reads the source with its includes, expands macros, follows conditionals,
// defines labels and constants, and gives every statement its address and size. Sizes never
// depend on operand values, so after this pass every label has its final address; the
// encoding pass then evaluates operands with all symbols known.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Macro.h"
#include "asm/PredefinedNames.h"
#include "asm/SourceFiles.h"
#include "asm/Statement.h"
#include "asm/SymbolTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tq580::assembly {

struct LayoutSettings {
    int family = 3;
    std::string model;
    SourceReader readFile;
};

class Layout {
public:
    Layout(LayoutSettings settings, SymbolTable& symbols, Diagnostics& diagnostics);

    void Run(const std::string& file, std::string_view text);

    std::vector<Statement>& Statements() { return statements_; }

    // The source went past a limit of the whole program (Limits.h) and was not read to its
    // end: the statements are incomplete, and only the errors so far mean anything.
    bool Stopped() const { return stopped_; }

private:
    struct Conditional {
        Origin where;
        std::size_t statement;
        bool parentActive; // the lines around the .if are assembled
        bool taking;       // the lines of the current branch are assembled
        bool elseTakes;    // the .else branch will be
        bool seenElse;
    };

    // The lines of one file or one macro expansion. Conditionals and macro definitions must
    // end in the block they start in.
    struct Block {
        std::string file;       // the file the lines were written in
        std::string localScope; // an expansion's private scope; empty: the last label's
        const MacroDef* macro = nullptr;
        Origin caller; // macro expansions: where the macro was invoked
        // Macro expansions: how many expansions deep in the file line they started from, and
        // the note of the outermost one, which errors name with the innermost.
        int depth = 0;
        std::string outermost;
        std::vector<Conditional> conditionals;
        std::unique_ptr<MacroDef> collecting; // a .macro waiting for its .endm
        std::size_t collectingStatement = 0;
    };

    void RunBlock(Block& block, std::span<const std::string> lines);
    // A limit was hit: the first pass is stopped, or the macro expansion under way abandoned.
    bool Interrupted() const { return stopped_ || abandoning_; }
    // Counts what a file or a macro expansion adds to the program; past a limit, stops the
    // first pass and returns the error to report.
    std::string Admit(std::size_t lines, std::size_t bytes, bool expansion);
    // Counts tokens kept for the encoding pass; past the limit, stops the first pass with an
    // error and returns false.
    bool Keep(std::size_t tokens);
    // Reports a runaway expansion and abandons every expansion up to the file line that
    // started it: going on would repeat the error once for every expansion in between.
    void AbandonExpansion(std::string message);
    void CloseBlock(Block& block);
    Origin OriginOf(const Block& block, std::size_t index) const;
    static bool Active(const Block& block);

    void ProcessLine(Block& block, const std::string& line, const Origin& where);
    void CollectMacroLine(Block& block, const std::string& line, std::string_view directive);
    // Handles .if, .ifdef, .ifndef, .else and .endif; false for any other directive. A broken line
    // (one that does not lex) still opens or closes its conditional, so that the pairs stay
    // matched.
    bool HandleConditional(Block& block, std::string_view directive,
                           std::span<const Token> operands, bool broken = false);
    void ProcessStatement(Block& block, std::span<const Token> tokens);
    void Directive(Block& block, const Token& head, std::span<const Token> rest);
    void Instruction(Block& block, const Token& head, std::span<const Token> rest);

    // Directives.
    void Org(const Block& block, std::span<const Token> rest);
    void Data(bool bytes, std::span<const Token> rest);
    void Include(Block& block, std::span<const Token> rest);
    void StartMacro(Block& block, std::span<const Token> rest);
    void SelectModel(std::span<const Token> rest);
    void SelectFamily(const Block& block, std::span<const Token> rest);
    void Expand(const Block& block, const MacroDef& macro, std::span<const Token> rest);
    // The body of a macro with the arguments in place, or nothing after reporting an error.
    std::optional<std::vector<std::string>> ExpandedBody(const MacroDef& macro,
                                                         std::span<const std::string> arguments);

    // Symbols.
    std::string LocalScope(const Block& block) const;
    NameScope ScopeOf(const Block& block) const;
    void DefineLabel(Block& block, const Token& name);
    void DefineConstant(Block& block, const Token& name, std::span<const Token> expression);
    std::optional<std::string> SymbolKey(const Block& block, const Token& name);
    // 1 when the name is defined (a symbol so far, or a predefined name) and `wanted`, or
    // undefined and not `wanted`; 0 otherwise.
    std::optional<std::int64_t> IsDefined(const Block& block, std::span<const Token> operands,
                                          bool wanted);
    std::optional<std::int64_t> ValueNow(const Block& block, std::span<const Token> tokens,
                                         std::string_view directive);

    void SelectNames();
    void Emit(StatementKind kind, std::uint32_t size);
    void Error(std::string message);
    Statement& Current() { return statements_[current_]; }

    LayoutSettings settings_;
    SymbolTable& symbols_;
    Diagnostics& diagnostics_;
    std::vector<Statement> statements_;
    std::size_t current_ = 0; // the statement being processed

    std::uint32_t address_ = 0;
    int family_ = 3;
    std::vector<std::unique_ptr<PredefinedNames>> names_; // one per .model/.family change
    const PredefinedNames* predefined_ = nullptr;
    std::string globalScope_;                                           // the last global label
    std::unordered_map<std::string, std::unique_ptr<MacroDef>> macros_; // by upper-case name
    std::vector<std::string> includeStack_;
    int expansionDepth_ = 0;
    std::size_t expansions_ = 0;
    std::size_t totalLines_ = 0; // read so far, counting each inclusion and expansion
    std::size_t totalBytes_ = 0;
    std::size_t expandedLines_ = 0; // of those, from macro expansions
    std::size_t expandedBytes_ = 0;
    std::size_t keptTokens_ = 0;
    bool stopped_ = false;
    bool abandoning_ = false; // until the outermost expansion under way returns
};

// Operand lists split at top-level commas.
std::vector<std::vector<Token>> SplitOperands(std::span<const Token> tokens);

} // namespace tq580::assembly
