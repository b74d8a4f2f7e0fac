#include "asm/SymbolTable.h"

namespace tq580::assembly {
namespace {

// A key as messages show it: a macro expansion's private label by its local name.
std::string DisplayName(const std::string& key) {
    return key.find('@') == std::string::npos ? key : key.substr(key.rfind('.'));
}

} // namespace

std::string SymbolTable::Key(const Token& name, const std::string& localScope) {
    return name.kind == TokenKind::LocalIdentifier ? localScope + name.text : name.text;
}

std::string SymbolTable::CheckNew(const std::string& key, const Origin& where) const {
    const auto it = symbols_.find(key);
    if (it == symbols_.end()) {
        return {};
    }
    const Origin& first = it->second.where;
    std::string message = "duplicate symbol '" + DisplayName(key) + "'";
    if (first.file != where.file || first.line != where.line || first.note != where.note) {
        message += " (first defined at " + first.file + ":" + std::to_string(first.line) +
                   (first.note.empty() ? "" : ", " + first.note) + ")";
    }
    return message;
}

std::string SymbolTable::Define(const std::string& key, std::int64_t value, const Origin& where,
                                std::size_t statement) {
    std::string error = CheckNew(key, where);
    if (error.empty()) {
        Symbol& symbol = symbols_[key];
        symbol.value = value;
        symbol.where = where;
        symbol.statement = statement;
    }
    return error;
}

std::string SymbolTable::DefineLater(const std::string& key, std::vector<Token> expression,
                                     std::int64_t here, const NameScope& scope, const Origin& where,
                                     std::size_t statement) {
    std::string error = CheckNew(key, where);
    if (error.empty()) {
        Symbol& symbol = symbols_[key];
        symbol.where = where;
        symbol.statement = statement;
        symbol.expression = std::move(expression);
        symbol.here = here;
        symbol.scope = scope;
        waiting_.push_back(key);
    }
    return error;
}

NameValue SymbolTable::Resolve(const std::string& key, Symbol& symbol) {
    if (symbol.value) {
        return {symbol.value, {}, false};
    }
    if (symbol.failed) {
        return {std::nullopt, "symbol '" + DisplayName(key) + "' has no value (see its definition)",
                false};
    }
    if (symbol.evaluating) {
        return {std::nullopt, "symbol '" + DisplayName(key) + "' is defined in terms of itself",
                false};
    }
    symbol.evaluating = true;
    ExprResult result = Evaluate(symbol.expression, symbol.here, symbol.scope);
    symbol.evaluating = false;
    if (!result.value) {
        return {std::nullopt, std::move(result.error), result.undefined};
    }
    symbol.value = result.value;
    return {symbol.value, {}, false};
}

NameValue SymbolTable::Lookup(const Token& name, const NameScope& scope) {
    const std::string key = Key(name, scope.local);
    if (const auto it = symbols_.find(key); it != symbols_.end()) {
        return Resolve(key, it->second);
    }
    if (name.kind == TokenKind::Identifier && scope.predefined != nullptr) {
        if (const auto value = scope.predefined->Find(name.text)) {
            return {value, {}, false};
        }
    }
    return {std::nullopt, "undefined symbol '" + name.text + "'", true};
}

ExprResult SymbolTable::Evaluate(std::span<const Token> tokens, std::int64_t here,
                                 const NameScope& scope) {
    return assembly::Evaluate(tokens, here, [&](const Token& name) { return Lookup(name, scope); });
}

void SymbolTable::ResolveWaiting(Diagnostics& diagnostics) {
    for (const std::string& key : waiting_) {
        Symbol& symbol = symbols_.at(key);
        NameValue result = Resolve(key, symbol);
        if (!result.value) {
            diagnostics.Error(symbol.where, symbol.statement, std::move(result.error));
            symbol.failed = true;
        }
    }
}

std::map<std::string, std::int64_t> SymbolTable::Values() const {
    std::map<std::string, std::int64_t> values;
    for (const auto& [key, symbol] : symbols_) {
        if (symbol.value && key.find('@') == std::string::npos) {
            values.emplace(key, *symbol.value);
        }
    }
    return values;
}

} // namespace tq580::assembly
