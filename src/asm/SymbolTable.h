// User symbols: labels and constants.
//
// Global names are case-sensitive. A local label `.name` belongs to a scope: the last global
// label, or one macro expansion. It is stored under "scope.name", so `main.loop` reaches the
// local `.loop` of `main` from anywhere. Expansion scopes contain '@', which no identifier
// can, so an expansion's labels stay private to it.
//
// A constant whose expression names a symbol that is not yet defined waits: it is evaluated
// when first needed, or at the end of the first pass.
#pragma once

#include "asm/Diagnostics.h"
#include "asm/Expression.h"
#include "asm/Lexer.h"
#include "asm/PredefinedNames.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tq580::assembly {

// How names are looked up at one point of the source.
struct NameScope {
    std::string local; // scope of .name labels
    const PredefinedNames* predefined = nullptr;
};

class SymbolTable {
public:
    // The key a name token stands for in a scope.
    static std::string Key(const Token& name, const std::string& localScope);

    // Defines a symbol with a value. Returns an error message, or empty on success.
    std::string Define(const std::string& key, std::int64_t value, const Origin& where,
                       std::size_t statement);

    // Defines a constant whose expression cannot be evaluated yet.
    std::string DefineLater(const std::string& key, std::vector<Token> expression,
                            std::int64_t here, const NameScope& scope, const Origin& where,
                            std::size_t statement);

    NameValue Lookup(const Token& name, const NameScope& scope);

    // Whether a user symbol has this key (with or without a value yet).
    bool Contains(const std::string& key) const { return symbols_.contains(key); }

    // Evaluates an expression in a scope.
    ExprResult Evaluate(std::span<const Token> tokens, std::int64_t here, const NameScope& scope);

    // Evaluates every waiting constant and reports those that still cannot be.
    void ResolveWaiting(Diagnostics& diagnostics);

    // Every symbol outside macro expansions that has a value, by key.
    std::map<std::string, std::int64_t> Values() const;

private:
    struct Symbol {
        std::optional<std::int64_t> value;
        Origin where;
        std::size_t statement = 0;
        // A waiting constant's expression and the context it was written in.
        std::vector<Token> expression;
        std::int64_t here = 0;
        NameScope scope;
        bool evaluating = false;
        bool failed = false; // reported once by ResolveWaiting; uses only say so
    };

    std::string CheckNew(const std::string& key, const Origin& where) const;
    NameValue Resolve(const std::string& key, Symbol& symbol);

    std::unordered_map<std::string, Symbol> symbols_;
    std::vector<std::string> waiting_; // keys of constants defined with DefineLater, in order
};

} // namespace tq580::assembly
