// User symbols: labels and constants.
//
// Global names are case-sensitive. A local label `.name` belongs to a scope: the last global
// label, or one macro expansion. It is stored under "scope.name", so `main.loop` reaches the
// local `.loop` of `main` from anywhere. Expansion scopes contain '@', which no identifier
// can, so an expansion's labels stay private to it.
//
// A constant whose expression names a symbol that is not yet defined waits: it is evaluated
// when first needed, or at the end of the first pass. Waiting constants may form chains of
// any length (`c0 = c1`, `c1 = c2`, ...): they are resolved with a stack of their own, not by
// recursion, and a failed evaluation is kept for as long as its outcome cannot change, so
// that no chain is walked again for every use.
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

    // Defines a symbol with a value; a label names a program address, a constant any value.
    // Returns an error message, or empty on success.
    std::string Define(const std::string& key, std::int64_t value, const Origin& where,
                       std::size_t statement, bool label = false);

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
    // Only the labels among them: the program addresses.
    std::map<std::string, std::int64_t> Labels() const;

private:
    // Why a waiting constant's last evaluation gave no value, and how long that holds.
    struct Failure {
        std::string error;
        bool undefined = false;
        // An undefined name's key: the outcome holds until a symbol of that key is defined.
        std::string missing;
        // Nonzero: the evaluation met a constant under evaluation (a cycle), which depends on
        // where the resolution started; the outcome holds only within resolution `run`.
        std::uint64_t run = 0;
    };

    struct Symbol {
        std::optional<std::int64_t> value;
        Origin where;
        std::size_t statement = 0;
        // A waiting constant's expression and the context it was written in.
        std::vector<Token> expression;
        std::int64_t here = 0;
        NameScope scope;
        bool label = false;
        bool evaluating = false; // on the path of the resolution under way
        bool failed = false;     // reported once by ResolveWaiting; uses only say so
        std::optional<Failure> failure;
    };

    // What a name stands for, with what a failure depends on.
    struct Answer {
        NameValue name;
        std::string missing;
        bool cyclic = false;
    };

    std::string CheckNew(const std::string& key, const Origin& where) const;
    bool Holds(const Failure& failure) const;
    // The answer for a symbol that needs no evaluation, or nothing for a waiting constant
    // that must be evaluated first.
    std::optional<Answer> Known(const std::string& key, const Symbol& symbol) const;
    // A name's answer; a waiting constant is resolved first when `resolve`, else it is an
    // error (the resolution evaluates dependencies before the constants that use them).
    Answer Find(const Token& name, const NameScope& scope, bool resolve);
    NameValue Resolve(Symbol& symbol);
    // The next symbol named in `symbol`'s expression from token `next` on that must be
    // evaluated first; `next` moves past it.
    Symbol* NextToResolve(const Symbol& symbol, std::size_t& next);
    // Evaluates a constant whose dependencies all have their answers.
    void EvaluateWaiting(Symbol& symbol);

    std::unordered_map<std::string, Symbol> symbols_;
    std::vector<std::string> waiting_; // keys of constants defined with DefineLater, in order
    std::uint64_t run_ = 0;            // counts resolutions, for the failures met in cycles
};

} // namespace tq580::assembly
