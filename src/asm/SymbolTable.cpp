/*
 * Stores labels and constants by key and evaluates constants whose expressions name symbols that
 * are not yet defined. Define stores a value at once; DefineLater stores the expression with its
 * scope and queues the key. Lookup and Evaluate go through Find, which answers from a value, a
 * kept failure or a predefined name, and otherwise calls Resolve. Resolve is a walk with its own
 * stack: it pushes each unevaluated dependency found by NextToResolve and evaluates a symbol with
 * EvaluateWaiting once its dependencies have answers. ResolveWaiting resolves every queued
 * constant and reports each failure once.
 */
#include "asm/SymbolTable.h"

namespace tq580::assembly {
namespace {

// A key as messages show it: a macro expansion's private label by its local name.
std::string DisplayName(const std::string& key) {
    return key.find('@') == std::string::npos ? key : key.substr(key.rfind('.'));
}

} // namespace

std::string SymbolTable::Key(const Token& name, const std::string& localScope) {
    // A local token's text keeps its '.', so ".loop" in scope "main" gives the key "main.loop"; a
    // global name is its own key.
    return name.kind == TokenKind::LocalIdentifier ? localScope + name.text : name.text;
}

std::string SymbolTable::CheckNew(const std::string& key, const Origin& where) const {
    const auto it = symbols_.find(key);
    if (it == symbols_.end()) {
        return {};
    }
    const Origin& first = it->second.where;
    std::string message = "duplicate symbol '" + DisplayName(key) + "'";
    // The earlier place is added only when it differs from the new one, so the message never
    // points a line at itself.
    if (first.file != where.file || first.line != where.line || first.note != where.note) {
        message += " (first defined at " + first.file + ":" + std::to_string(first.line) +
                   (first.note.empty() ? "" : ", " + first.note) + ")";
    }
    return message;
}

std::string SymbolTable::Define(const std::string& key, std::int64_t value, const Origin& where,
                                std::size_t statement, bool label) {
    std::string error = CheckNew(key, where);
    if (error.empty()) {
        // operator[] creates the entry here; CheckNew has already made sure the key was absent.
        Symbol& symbol = symbols_[key];
        symbol.label = label;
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
        // Only DefineLater queues keys, so ResolveWaiting visits constants in the order they were
        // defined.
        waiting_.push_back(key);
    }
    return error;
}

bool SymbolTable::Holds(const Failure& failure) const {
    // A failure met in a cycle depends on where the walk started. It holds only while run_ still
    // equals the run it was recorded in, and Resolve bumps run_ when it finishes.
    if (failure.run != 0) {
        return failure.run == run_;
    }
    // A failure on an undefined name holds until a symbol of that key is defined. A failure with
    // no missing key holds for good.
    return failure.missing.empty() || !symbols_.contains(failure.missing);
}

std::optional<SymbolTable::Answer> SymbolTable::Known(const std::string& key,
                                                      const Symbol& symbol) const {
    if (symbol.value) {
        return Answer{{symbol.value, {}, false}, {}, false};
    }
    // An evaluating symbol lies on the current walk's path, so reaching it again is a cycle. The
    // answer is marked cyclic so that any failure built on it lasts only for this run.
    if (symbol.evaluating) {
        return Answer{{std::nullopt,
                       "symbol '" + DisplayName(key) + "' is defined in terms of itself", false},
                      {},
                      true};
    }
    // A constant that ResolveWaiting has already reported gives later uses a short message instead
    // of repeating the cause.
    if (symbol.failed) {
        return Answer{{std::nullopt,
                       "symbol '" + DisplayName(key) + "' has no value (see its definition)",
                       false},
                      {},
                      false};
    }
    if (symbol.failure && Holds(*symbol.failure)) {
        const Failure& failure = *symbol.failure;
        return Answer{
            {std::nullopt, failure.error, failure.undefined}, failure.missing, failure.run != 0};
    }
    return std::nullopt;
}

SymbolTable::Answer SymbolTable::Find(const Token& name, const NameScope& scope, bool resolve) {
    std::string key = Key(name, scope.local);
    if (const auto it = symbols_.find(key); it != symbols_.end()) {
        if (std::optional<Answer> known = Known(key, it->second)) {
            return std::move(*known);
        }
        // Without resolve (the call from EvaluateWaiting), the walk should already have evaluated
        // every dependency. A constant still without a value is answered as cyclic, so a failure
        // built on it holds only for this run.
        if (resolve) {
            return {Resolve(it->second), {}, false};
        }
        return {
            {std::nullopt, "symbol '" + DisplayName(key) + "' has no value yet", false}, {}, true};
    }
    // Only global names fall back to the predefined names, and only after user symbols, so a user
    // symbol with the same key takes precedence.
    if (name.kind == TokenKind::Identifier && scope.predefined != nullptr) {
        if (const auto value = scope.predefined->Find(name.text)) {
            return {{value, {}, false}, {}, false};
        }
    }
    // The key is returned as missing, so a failure built on this answer is kept until that key is
    // defined.
    return {{std::nullopt, "undefined symbol '" + name.text + "'", true}, std::move(key), false};
}

// A depth-first walk with a stack of its own: a constant is evaluated once every waiting
// constant its expression names has been, and a constant met again on the path is a cycle.
NameValue SymbolTable::Resolve(Symbol& symbol) {
    struct Step {
        Symbol* symbol;
        std::size_t next = 0; // the expression's first token not yet looked at
    };
    // This first increment makes stale any failure that an earlier walk kept from a cyclic answer.
    ++run_;
    std::vector<Step> path{{&symbol}};
    symbol.evaluating = true;
    while (!path.empty()) {
        Step& step = path.back();
        // Each step keeps its token position, so a symbol resumes where it left off once its
        // dependency is done. A pushed dependency is marked evaluating, so meeting it again gives
        // a cycle rather than a second push.
        if (Symbol* dependency = NextToResolve(*step.symbol, step.next)) {
            dependency->evaluating = true;
            path.push_back({dependency});
            continue;
        }
        Symbol& ready = *step.symbol;
        EvaluateWaiting(ready);
        ready.evaluating = false;
        path.pop_back();
    }
    // By now EvaluateWaiting has given the starting symbol either a value or a failure.
    NameValue answer =
        symbol.value ? NameValue{symbol.value, {}, false}
                     : NameValue{std::nullopt, symbol.failure->error, symbol.failure->undefined};
    ++run_; // what the walk met in cycles holds only during the walk
    return answer;
}

SymbolTable::Symbol* SymbolTable::NextToResolve(const Symbol& symbol, std::size_t& next) {
    const std::vector<Token>& tokens = symbol.expression;
    while (next < tokens.size()) {
        const Token& token = tokens[next++];
        // A name directly followed by "(" is a function call, not a symbol, and is skipped.
        const bool function =
            token.kind == TokenKind::Identifier && next < tokens.size() && tokens[next].Is("(");
        if ((token.kind != TokenKind::Identifier && token.kind != TokenKind::LocalIdentifier) ||
            function) {
            continue;
        }
        const auto it = symbols_.find(Key(token, symbol.scope.local));
        // Only symbols without a Known answer are returned. A symbol already on the path has a
        // cyclic Known answer, so it is never pushed twice.
        if (it != symbols_.end() && !Known(it->first, it->second)) {
            return &it->second;
        }
    }
    return nullptr;
}

void SymbolTable::EvaluateWaiting(Symbol& symbol) {
    // The first name without a value ends the evaluation; what it depends on, this depends on.
    std::optional<Answer> blocker;
    const ExprResult result =
        assembly::Evaluate(symbol.expression, symbol.here, [&](const Token& name) {
            Answer answer = Find(name, symbol.scope, false);
            // Only the first name without a value is kept; the failure's lifetime follows that
            // name.
            if (!answer.name.value && !blocker) {
                blocker = answer;
            }
            return answer.name;
        });
    if (result.value) {
        symbol.value = result.value;
        // This drops a failure left by an earlier attempt that no longer holds.
        symbol.failure.reset();
        return;
    }
    Failure failure{result.error, result.undefined, {}, 0};
    if (blocker) {
        failure.missing = blocker->missing;
        // For example, with c0 = c1 + 1 and c1 = c0, the walk from c0 pushes c1. c1 meets c0 while
        // c0 is evaluating and fails with run = run_. c0 then finds that kept failure through a
        // cyclic answer, so its failure is also limited to this run.
        failure.run = blocker->cyclic ? run_ : 0;
    }
    symbol.failure = std::move(failure);
}

NameValue SymbolTable::Lookup(const Token& name, const NameScope& scope) {
    return Find(name, scope, true).name;
}

ExprResult SymbolTable::Evaluate(std::span<const Token> tokens, std::int64_t here,
                                 const NameScope& scope) {
    return assembly::Evaluate(tokens, here, [&](const Token& name) { return Lookup(name, scope); });
}

void SymbolTable::ResolveWaiting(Diagnostics& diagnostics) {
    for (const std::string& key : waiting_) {
        Symbol& symbol = symbols_.at(key);
        std::optional<Answer> known = Known(key, symbol);
        // A constant that an earlier lookup has already resolved is not walked again.
        NameValue result = known ? std::move(known->name) : Resolve(symbol);
        if (!result.value) {
            diagnostics.Error(symbol.where, symbol.statement, std::move(result.error));
            // Marking it failed means later lookups point to its definition instead of reporting
            // the cause again.
            symbol.failed = true;
        }
    }
}

std::map<std::string, std::int64_t> SymbolTable::Values() const {
    std::map<std::string, std::int64_t> values;
    for (const auto& [key, symbol] : symbols_) {
        // Keys containing '@' belong to macro expansions and are left out, as in Labels below.
        if (symbol.value && key.find('@') == std::string::npos) {
            values.emplace(key, *symbol.value);
        }
    }
    return values;
}

std::map<std::string, std::int64_t> SymbolTable::Labels() const {
    std::map<std::string, std::int64_t> labels;
    for (const auto& [key, symbol] : symbols_) {
        if (symbol.label && symbol.value && key.find('@') == std::string::npos) {
            labels.emplace(key, *symbol.value);
        }
    }
    return labels;
}

} // namespace tq580::assembly
