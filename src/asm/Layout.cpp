// The first pass: blocks of lines, conditionals, statements and instructions. The directives
// that place code are in LayoutDirectives.cpp, labels and constants in LayoutSymbols.cpp.

#include "asm/Layout.h"

#include "asm/Encoding.h"
#include "asm/Limits.h"
#include "model/ChipModels.h"

namespace tq580::assembly {
namespace {

// The directive a line starts with, after an optional label, in upper case; empty if none.
// Works on the tokens read before a lexing error too.
std::string DirectiveOf(std::span<const Token> tokens) {
    // A name and ':' as the first two tokens form a label, which is skipped. Example: 'loop: .dw
    // 1' gives '.DW'. Only a LocalIdentifier token is taken as a directive here.
    if (tokens.size() >= 2 && tokens[1].Is(":")) {
        tokens = tokens.subspan(2);
    }
    if (tokens.empty() || tokens[0].kind != TokenKind::LocalIdentifier) {
        return {};
    }
    return ToUpper(tokens[0].text);
}

bool IsConditional(std::string_view directive) {
    return directive == ".IF" || directive == ".IFDEF" || directive == ".IFNDEF" ||
           directive == ".ELSE" || directive == ".ENDIF";
}

} // namespace

// Splits on commas at parenthesis depth 0, so parentheses stay inside their operand. Example:
// 'lo(x), 3' gives [lo ( x )] and [3]. 'a,,b' gives an empty middle operand and a trailing comma
// an empty last one, which Instruction reports as missing. No tokens at all give zero operands,
// not one empty operand.
std::vector<std::vector<Token>> SplitOperands(std::span<const Token> tokens) {
    std::vector<std::vector<Token>> operands;
    if (tokens.empty()) {
        return operands;
    }
    operands.emplace_back();
    int depth = 0;
    for (const Token& token : tokens) {
        if (token.Is("(")) {
            ++depth;
        } else if (token.Is(")")) {
            --depth;
        } else if (depth == 0 && token.Is(",")) {
            operands.emplace_back();
            continue;
        }
        operands.back().push_back(token);
    }
    return operands;
}

Layout::Layout(LayoutSettings settings, SymbolTable& symbols, Diagnostics& diagnostics)
    : settings_(std::move(settings)), symbols_(symbols), diagnostics_(diagnostics) {}

void Layout::Run(const std::string& file, std::string_view text) {
    family_ = settings_.family;
    SelectNames();
    includeStack_ = {NormalPath(file)};
    Block root;
    root.file = file;
    const std::vector<std::string> lines = SplitLines(text);
    if (std::string over = Admit(lines.size(), text.size(), false); !over.empty()) {
        diagnostics_.Error({file, 0, {}}, 0, std::move(over));
        return;
    }
    RunBlock(root, lines);
}

void Layout::SelectNames() {
    // predefined_ is a plain pointer to the newest entry in names_, which owns it.
    names_.push_back(std::make_unique<PredefinedNames>(family_, settings_.model));
    predefined_ = names_.back().get();
}

// ---- Blocks and lines -----------------------------------------------------------------------

void Layout::RunBlock(Block& block, std::span<const std::string> lines) {
    // Stops as soon as Interrupted is true; OriginOf numbers file lines from 1.
    for (std::size_t i = 0; i < lines.size() && !Interrupted(); ++i) {
        ProcessLine(block, lines[i], OriginOf(block, i));
    }
    if (!Interrupted()) { // an interrupted block's open .if or .macro is no error of its own
        CloseBlock(block);
    }
}

// The counts grow before the check, so every call counts even past a limit. The expansion limits
// are checked first, so a runaway macro is named as the cause. Passing any limit sets stopped_.
std::string Layout::Admit(std::size_t lines, std::size_t bytes, bool expansion) {
    totalLines_ += lines;
    totalBytes_ += bytes;
    if (expansion) {
        expandedLines_ += lines;
        expandedBytes_ += bytes;
    }
    std::string over;
    if (expandedLines_ > kMaxExpandedLines) {
        over = "macro expansions make more than " + std::to_string(kMaxExpandedLines) + " lines";
    } else if (expandedBytes_ > kMaxExpandedBytes) {
        over = "macro expansions make more than " + std::to_string(kMaxExpandedBytes >> 20) +
               " MiB of text";
    } else if (totalLines_ > kMaxTotalLines) {
        over = "the program has more than " + std::to_string(kMaxTotalLines) +
               " lines to assemble, counting each inclusion and macro expansion";
    } else if (totalBytes_ > kMaxTotalBytes) {
        over = "the program has more than " + std::to_string(kMaxTotalBytes >> 20) +
               " MiB to assemble, counting each inclusion and macro expansion";
    } else {
        return over;
    }
    stopped_ = true;
    return over + "; the rest is not read";
}

// keptTokens_ only grows. The first call that passes kMaxKeptTokens reports the limit, sets
// stopped_ and returns false.
bool Layout::Keep(std::size_t tokens) {
    keptTokens_ += tokens;
    if (keptTokens_ <= kMaxKeptTokens) {
        return true;
    }
    Error("operands and constant expressions hold more than " + std::to_string(kMaxKeptTokens) +
          " tokens in all; the rest is not read");
    stopped_ = true;
    return false;
}

void Layout::AbandonExpansion(std::string message) {
    Error(std::move(message));
    abandoning_ = true;
}

// Each open .if is reported where it was opened, and an unfinished macro where its head was.
void Layout::CloseBlock(Block& block) {
    for (const Conditional& open : block.conditionals) {
        diagnostics_.Error(open.where, open.statement, ".if without .endif");
    }
    if (block.collecting) {
        const std::string& name = block.collecting->name;
        diagnostics_.Error(block.collecting->where, block.collectingStatement,
                           (name.empty() ? std::string(".macro") : ".macro '" + name + "'") +
                               " without .endm");
    }
}

Origin Layout::OriginOf(const Block& block, std::size_t index) const {
    if (block.macro == nullptr) {
        return {block.file, static_cast<int>(index + 1), {}};
    }
    // The file line that started the expansions, the innermost body line and the outermost
    // one: a note of bounded length however deep the macros go.
    Origin origin = block.caller;
    origin.note = "in macro '" + block.macro->name + "' at " + block.macro->where.file + ":" +
                  std::to_string(block.macro->where.line + 1 + static_cast<int>(index));
    if (block.depth > 2) {
        origin.note += ", through " + std::to_string(block.depth - 2) + " more";
    }
    if (block.depth > 1) {
        origin.note += ", " + block.outermost;
    }
    return origin;
}

// Only the innermost open conditional decides. This is enough because an .if nested in a skipped
// branch opens with taking and elseTakes both false.
bool Layout::Active(const Block& block) {
    return block.conditionals.empty() || block.conditionals.back().taking;
}

void Layout::ProcessLine(Block& block, const std::string& line, const Origin& where) {
    if (line.size() > kMaxLineBytes) {
        // Refused before it is lexed, whatever block it is in: its tokens alone would take
        // some sixty times its size.
        current_ = statements_.size();
        // A statement is still recorded, with its place and address but no text, so that the error
        // has a statement to belong to.
        Statement& statement = statements_.emplace_back();
        statement.where = where;
        statement.address = address_;
        Error("line is longer than " + std::to_string(kMaxLineBytes >> 20) + " MiB (" +
              std::to_string(line.size()) + " bytes)");
        return;
    }
    const LexResult lexed = Lex(line);
    const std::string directive = DirectiveOf(lexed.tokens);
    const bool active = Active(block);
    // While a macro is being collected, every line goes to its body. Otherwise a skipped branch
    // only looks at conditional directives.
    if (!block.collecting && !active && !IsConditional(directive)) {
        return; // skipped by a conditional, whatever it holds
    }

    current_ = statements_.size();
    Statement& statement = statements_.emplace_back();
    statement.where = where;
    statement.text = line;
    statement.fromMacro = block.macro != nullptr;
    statement.address = address_;
    statement.scope = ScopeOf(block);

    if (block.collecting) {
        CollectMacroLine(block, line, directive);
    } else if (!active) {
        // Only conditional directives reach this branch, and their operands are passed empty, so a
        // skipped .if is never evaluated.
        HandleConditional(block, directive, {});
    } else if (!lexed.error.empty()) {
        Error(lexed.error);
        if (IsConditional(directive)) {
            // With broken set, the .if is still pushed but takes neither branch.
            HandleConditional(block, directive, {}, true); // keep .if/.else/.endif paired
        }
    } else {
        ProcessStatement(block, lexed.tokens);
    }
}

void Layout::CollectMacroLine(Block& block, const std::string& line, std::string_view directive) {
    // A macro is stored only at .endm, under its upper-cased name, and replaces any earlier macro
    // of that name.
    if (directive == ".ENDM") {
        std::unique_ptr<MacroDef> macro = std::move(block.collecting);
        if (!macro->name.empty()) { // an empty name: the head was wrong and has been reported
            const std::string key = ToUpper(macro->name);
            macros_[key] = std::move(macro);
        }
    } else if (directive == ".MACRO") {
        Error("a macro cannot define another macro (missing .endm?)");
    } else {
        block.collecting->body.push_back(line);
    }
}

bool Layout::HandleConditional(Block& block, std::string_view directive,
                               std::span<const Token> operands, bool broken) {
    if ((directive == ".ELSE" || directive == ".ENDIF") && !operands.empty()) {
        Error(directive == ".ELSE" ? ".else takes no operands" : ".endif takes no operands");
    }
    const bool ifdef = directive == ".IFDEF" || directive == ".IFNDEF";
    if (directive == ".IF" || ifdef) {
        // The .if records where it opened and whether the enclosing level was active; under an
        // inactive level its condition is never evaluated.
        Conditional open{Current().where, current_, Active(block), false, false, false};
        if (open.parentActive && !broken) {
            // A condition that cannot be evaluated takes neither branch.
            const std::optional<std::int64_t> value =
                ifdef ? IsDefined(block, operands, directive == ".IFDEF")
                      : ValueNow(block, operands, ".if");
            // A missing value leaves both flags false, so neither branch is assembled. Example:
            // '.if 2' takes the .if branch and '.if 0' takes the .else branch.
            open.taking = value && *value != 0;
            open.elseTakes = value && *value == 0;
        }
        block.conditionals.push_back(open);
        return true;
    }
    if (directive == ".ELSE") {
        if (block.conditionals.empty()) {
            Error(".else without .if");
        } else if (Conditional& open = block.conditionals.back(); open.seenElse) {
            Error("second .else for the .if at line " + std::to_string(open.where.line));
            open.taking = false;
        } else {
            open.taking = open.elseTakes;
            open.seenElse = true;
        }
        return true;
    }
    if (directive == ".ENDIF") {
        if (block.conditionals.empty()) {
            Error(".endif without .if");
        } else {
            block.conditionals.pop_back();
        }
        return true;
    }
    return false;
}

// ---- Statements -------------------------------------------------------------------------------

void Layout::ProcessStatement(Block& block, std::span<const Token> tokens) {
    std::span<const Token> rest = tokens;
    const bool nameFirst = !rest.empty() && (rest[0].kind == TokenKind::Identifier ||
                                             rest[0].kind == TokenKind::LocalIdentifier);
    // A leading name and ':' define a label; the statement then shows its address.
    if (nameFirst && rest.size() >= 2 && rest[1].Is(":")) {
        DefineLabel(block, rest[0]);
        Current().showsAddress = true;
        Current().scope = ScopeOf(block); // a global label opens its own scope at once
        rest = rest.subspan(2);
    }
    if (rest.empty()) {
        return;
    }
    // 'NAME = value' and 'NAME .equ value' both define a constant; the '.equ NAME, value' form is
    // handled among the directives.
    if (nameFirst && rest.size() >= 2 &&
        (rest[1].Is("=") ||
         (rest[1].kind == TokenKind::LocalIdentifier && ToUpper(rest[1].text) == ".EQU"))) {
        DefineConstant(block, rest[0], rest.subspan(2));
        return;
    }
    const Token& head = rest[0];
    // Here a LocalIdentifier head is taken as a directive, and an Identifier head as a mnemonic or
    // a macro name.
    if (head.kind == TokenKind::LocalIdentifier) {
        Directive(block, head, rest.subspan(1));
    } else if (head.kind == TokenKind::Identifier) {
        Instruction(block, head, rest.subspan(1));
    } else {
        Error("expected an instruction, a directive or a label, found '" + head.text + "'");
    }
}

void Layout::Directive(Block& block, const Token& head, std::span<const Token> rest) {
    const std::string name = ToUpper(head.text);
    // Conditionals are tried first; HandleConditional returns false for every other name.
    if (HandleConditional(block, name, rest)) {
        return;
    }
    if (name == ".ORG") {
        Org(block, rest);
    } else if (name == ".DW" || name == ".DB") {
        Data(name == ".DB", rest);
    } else if (name == ".EQU") {
        const std::vector<std::vector<Token>> operands = SplitOperands(rest);
        if (operands.size() != 2 || operands[0].size() != 1) {
            Error(".equ takes a name and a value: .equ NAME, VALUE");
            return;
        }
        DefineConstant(block, operands[0][0], operands[1]);
    } else if (name == ".INCLUDE") {
        Include(block, rest);
    } else if (name == ".MACRO") {
        StartMacro(block, rest);
    } else if (name == ".ENDM") {
        Error(".endm without .macro");
    } else if (name == ".MODEL") {
        SelectModel(rest);
    } else if (name == ".FAMILY") {
        SelectFamily(block, rest);
    } else {
        Error("unknown directive '" + head.text + "'");
    }
}

void Layout::Instruction(Block& block, const Token& head, std::span<const Token> rest) {
    const std::string mnemonic = ToUpper(head.text);
    // Instructions of the current family are looked up before macros, so a macro with an
    // instruction's name is never expanded.
    if (const InstructionDef* def = FindInstruction(mnemonic, family_)) {
        std::vector<std::vector<Token>> operands = SplitOperands(rest);
        const OperandList expected = OperandsOf(*def);
        // Example: a row with operands f and b given three operands reports 'takes 2 operands (f,
        // b), got 3'.
        if (operands.size() != expected.count) {
            std::string message = mnemonic + " takes ";
            if (expected.count == 0) {
                message += "no operands";
            } else {
                message += std::to_string(expected.count) +
                           (expected.count == 1 ? " operand (" : " operands (") +
                           OperandUsage(*def) + ")";
            }
            Error(message + ", got " + std::to_string(operands.size()));
            return;
        }
        for (std::size_t i = 0; i < operands.size(); ++i) {
            if (operands[i].empty()) {
                Error("operand " + std::to_string(i + 1) + " (" +
                      std::string(expected.slots[i].name) + ") of " + mnemonic + " is missing");
                return;
            }
        }
        // Tokens count against the overall budget only once the operands have the right shape;
        // they are then kept on the statement for encoding.
        if (!Keep(rest.size())) {
            return;
        }
        Current().instruction = def;
        Current().operands = std::move(operands);
        Emit(StatementKind::Instruction, def->words);
        return;
    }
    if (const auto macro = macros_.find(mnemonic); macro != macros_.end()) {
        Expand(block, *macro->second, rest);
        return;
    }
    // A mnemonic known to the other family gets a clearer message; any family other than kFamily1
    // is compared with kFamily1.
    const int other = family_ == kFamily1 ? kFamily3 : kFamily1;
    if (FindInstruction(mnemonic, other) != nullptr) {
        Error(mnemonic + " is not an instruction of family " + std::to_string(family_));
    } else {
        Error("unknown mnemonic '" + head.text + "'");
    }
}

void Layout::Emit(StatementKind kind, std::uint32_t size) {
    Statement& statement = Current();
    statement.address = address_;
    statement.showsAddress = true;
    // Widening to 64 bits keeps address plus size from wrapping. When the code would overflow, the
    // address does not advance and the statement's kind and size are not set.
    if (std::uint64_t{address_} + size > kProgramWords) {
        Error("code runs past the end of program memory (0x1FFFFF)");
        statement.operands = {}; // never encoded: the memory goes back at once
        return;
    }
    statement.kind = kind;
    statement.size = size;
    address_ += size;
}

// Every error is tied to the current statement, so current_ must be set before Error is called, as
// ProcessLine does.
void Layout::Error(std::string message) {
    diagnostics_.Error(Current().where, current_, std::move(message));
}

} // namespace tq580::assembly
