// The first pass's symbols: labels, constants, and values that must be known at once.

#include "asm/Layout.h"

namespace tq580::assembly {

// An expansion's private scope wins. Otherwise locals belong to the last global label, which
// DefineLabel keeps in globalScope_.
std::string Layout::LocalScope(const Block& block) const {
    return block.localScope.empty() ? globalScope_ : block.localScope;
}

NameScope Layout::ScopeOf(const Block& block) const {
    return {LocalScope(block), predefined_};
}

// A local name is keyed by its scope followed by its own text, which keeps its dot. Example:
// ".next" after the label "loop" becomes "loop.next". A global name must be a plain identifier
// with no '.' that clashes with no predefined name.
std::optional<std::string> Layout::SymbolKey(const Block& block, const Token& name) {
    if (name.kind == TokenKind::LocalIdentifier) {
        return LocalScope(block) + name.text;
    }
    if (name.kind != TokenKind::Identifier) {
        Error("expected a name, found '" + name.text + "'");
        return std::nullopt;
    }
    if (name.text.find('.') != std::string::npos) {
        Error("cannot define '" + name.text +
              "': a '.' in a name only refers to another label's local label");
        return std::nullopt;
    }
    if (std::string conflict = predefined_->Conflict(name.text); !conflict.empty()) {
        Error("cannot define '" + name.text + "': " + conflict);
        return std::nullopt;
    }
    return name.text;
}

void Layout::DefineLabel(Block& block, const Token& name) {
    const std::optional<std::string> key = SymbolKey(block, name);
    if (name.kind == TokenKind::Identifier) {
        globalScope_ = name.text; // even a bad label opens a scope, so its locals stay apart
    }
    if (!key) {
        return;
    }
    // The label takes the current address. The statement index is passed along with the
    // definition.
    if (std::string error = symbols_.Define(*key, address_, Current().where, current_, true);
        !error.empty()) {
        Error(std::move(error));
        return;
    }
}

// The value is evaluated with the current address and scope. If it is known, the constant is
// defined now. If it uses undefined symbols, its tokens are kept and it is defined later, with the
// address and scope saved from this line. Any other evaluation error is reported.
void Layout::DefineConstant(Block& block, const Token& name, std::span<const Token> expression) {
    const std::optional<std::string> key = SymbolKey(block, name);
    if (!key) {
        return;
    }
    if (expression.empty()) {
        Error("missing value for '" + name.text + "'");
        return;
    }
    const NameScope scope = ScopeOf(block);
    ExprResult result = symbols_.Evaluate(expression, address_, scope);
    std::string error;
    if (result.value) {
        error = symbols_.Define(*key, *result.value, Current().where, current_);
    } else if (result.undefined) {
        if (!Keep(expression.size())) {
            return;
        }
        error = symbols_.DefineLater(*key, {expression.begin(), expression.end()}, address_, scope,
                                     Current().where, current_);
    } else {
        error = std::move(result.error);
    }
    if (!error.empty()) {
        Error(std::move(error));
    }
}

std::optional<std::int64_t> Layout::IsDefined(const Block& block, std::span<const Token> operands,
                                              bool wanted) {
    if (operands.size() != 1 || (operands[0].kind != TokenKind::Identifier &&
                                 operands[0].kind != TokenKind::LocalIdentifier)) {
        Error(".ifdef and .ifndef take one name");
        return std::nullopt;
    }
    // Looks up the symbol table under the same key as definitions. Only plain identifiers also
    // count when they are predefined names.
    const Token& name = operands[0];
    const bool defined =
        symbols_.Contains(SymbolTable::Key(name, LocalScope(block))) ||
        (name.kind == TokenKind::Identifier && predefined_->Find(name.text).has_value());
    return defined == wanted ? 1 : 0;
}

std::optional<std::int64_t> Layout::ValueNow(const Block& block, std::span<const Token> tokens,
                                             std::string_view directive) {
    // Used where a value must exist in this pass. An undefined symbol gets a note that the
    // directive needs its symbols defined above it.
    ExprResult result = symbols_.Evaluate(tokens, address_, ScopeOf(block));
    if (!result.value) {
        Error(result.undefined ? result.error + " (" + std::string(directive) +
                                     " needs symbols defined above it)"
                               : result.error);
    }
    return result.value;
}

} // namespace tq580::assembly
