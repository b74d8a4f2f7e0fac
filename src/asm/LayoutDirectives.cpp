// The first pass's directives that place code or change the context: .org, .dw/.db, .include,
// .macro and macro expansion, .model and .family.

#include "asm/Encoding.h"
#include "asm/Layout.h"
#include "asm/Limits.h"
#include "model/ChipModels.h"

#include <algorithm>

namespace tq580::assembly {
namespace {

// Joins the name of every row of kModelTable, in table order, with ", " between them and nothing
// before the first; SelectModel puts the list in its unknown-model message.
std::string KnownModels() {
    std::string names;
    for (const ModelRow& row : kModelTable) {
        names += (names.empty() ? "" : ", ") + std::string(row.name);
    }
    return names;
}

} // namespace

// Evaluates the operand at once with only the symbols defined so far, then moves address_ so that
// later labels and statements are placed from there. Example: ".org $100" sets address_ to 256.
// The statement gets no size; it only shows its address.
void Layout::Org(const Block& block, std::span<const Token> rest) {
    const std::optional<std::int64_t> value = ValueNow(block, rest, ".org");
    if (!value) {
        return;
    }
    // Checking the range first keeps the cast to std::uint32_t below exact.
    if (*value < 0 || *value >= std::int64_t{kProgramWords}) {
        Error(".org address " + HexLiteral(*value) + " is outside program memory (0x0..0x1FFFFF)");
        return;
    }
    address_ = static_cast<std::uint32_t>(*value);
    Current().address = address_;
    Current().showsAddress = true;
}

// Sizes .dw and .db without evaluating any value. For .dw each operand is one word. For .db an
// operand that is exactly one string token counts its decoded bytes, and any other operand counts
// one byte. Example: .db "abc", 4 counts 4 bytes, which is 2 words; .db "abc" alone counts 3
// bytes, which is also 2 words.
void Layout::Data(bool bytes, std::span<const Token> rest) {
    const std::string directive = bytes ? ".db" : ".dw";
    std::vector<std::vector<Token>> operands = SplitOperands(rest);
    if (operands.empty()) {
        Error(directive + " needs at least one value");
        return;
    }
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < operands.size(); ++i) {
        // An empty operand, as in ".dw 1,,2", reports "value 2 of .dw is missing", and nothing is
        // emitted.
        if (operands[i].empty()) {
            Error("value " + std::to_string(i + 1) + " of " + directive + " is missing");
            return;
        }
        // A string joined to anything else, such as "a"+1, is not a lone string and counts as one
        // value.
        const bool string = operands[i].size() == 1 && operands[i][0].kind == TokenKind::String;
        count += bytes && string ? operands[i][0].text.size() : 1;
    }
    // Bytes pack two to a word, low byte first; an odd count pads the last word with 0.
    const std::uint64_t words = bytes ? (count + 1) / 2 : count;
    // The operand tokens are stored for the encoding pass, so they are counted against the
    // kept-token limit first; past the limit, nothing is emitted.
    if (!Keep(rest.size())) {
        return;
    }
    Current().operands = std::move(operands);
    // Clamping keeps the size within std::uint32_t while it still stays larger than kProgramWords.
    Emit(bytes ? StatementKind::Bytes : StatementKind::Words,
         static_cast<std::uint32_t>(std::min<std::uint64_t>(words, kProgramWords + 1)));
}

// Resolves the name against the including file, refuses cycles and too deep nesting, reads the
// file through settings_.readFile and runs its lines as a child block. The child shares the
// includer's local scope.
void Layout::Include(Block& block, std::span<const Token> rest) {
    if (rest.size() != 1 || rest[0].kind != TokenKind::String) {
        Error(".include takes a file name in quotes: .include \"file\"");
        return;
    }
    const std::string& name = rest[0].text;
    const std::string path = IncludePath(block.file, name);
    const std::string normal = NormalPath(path);
    // Cycles are found by normalised path. Example: with a.asm including b.asm, which includes
    // a.asm again, the stack is [a, b] and the message reads "include cycle: a -> b -> a".
    if (const auto open = std::find(includeStack_.begin(), includeStack_.end(), normal);
        open != includeStack_.end()) {
        std::string chain;
        for (auto it = open; it != includeStack_.end(); ++it) {
            chain += *it + " -> ";
        }
        Error("include cycle: " + chain + normal);
        return;
    }
    // The stack does not yet hold the new file, so an include is refused only once more than
    // kMaxIncludeDepth files are already open.
    if (includeStack_.size() > static_cast<std::size_t>(kMaxIncludeDepth)) {
        Error("includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
        return;
    }
    SourceText source = settings_.readFile(path);
    // Turning an oversized file into a Problem reports it through the same path as a file that
    // could not be read.
    if (source.text && source.text->size() > kMaxSourceBytes) {
        source = SourceText::Problem(TooLargeProblem(source.text->size()));
    }
    if (!source.text) {
        Error("include file '" + name + "' " + source.problem +
              (path != name ? " (looked for '" + path + "')" : std::string()));
        return;
    }
    const std::vector<std::string> lines = SplitLines(*source.text);
    if (std::string over = Admit(lines.size(), source.text->size(), false); !over.empty()) {
        Error(std::move(over));
        return;
    }
    // Freeing the text before recursing keeps only one copy of each open file while includes nest.
    source.text.reset(); // the lines are a copy
    Block child;
    child.file = path;
    child.localScope = block.localScope;
    // RunBlock moves current_ to the child's statements. It is restored afterwards so that
    // Current() again means the .include statement.
    const std::size_t including = current_;
    includeStack_.push_back(normal);
    RunBlock(child, lines);
    includeStack_.pop_back();
    current_ = including;
}

// The definition is parked in block.collecting on every path, errors included, so the lines up to
// .endm go to the macro and are not assembled.
void Layout::StartMacro(Block& block, std::span<const Token> rest) {
    auto macro = std::make_unique<MacroDef>();
    macro->where = Current().where;
    block.collectingStatement = current_;
    // The body is collected up to .endm even when the head is wrong, so that the body's
    // lines are not assembled; an empty name keeps such a macro from being defined.
    const auto collect = [&] { block.collecting = std::move(macro); };

    // Lexed identifiers may contain '.', so a name such as "foo.bar" is rejected here.
    if (rest.empty() || rest[0].kind != TokenKind::Identifier ||
        rest[0].text.find('.') != std::string::npos) {
        Error(".macro needs a name: .macro NAME [PARAM, ...]");
        return collect();
    }
    const std::string& name = rest[0].text;
    const std::string key = ToUpper(name);
    // Mnemonics of both families are refused whatever family_ is, compared in upper case.
    if (FindInstruction(key, kFamily3) != nullptr || FindInstruction(key, kFamily1) != nullptr) {
        Error("macro name '" + name + "' is an instruction mnemonic");
        return collect();
    }
    // Macros are keyed by upper-case name, so "Foo" and "FOO" collide; the message points to the
    // first definition.
    if (const auto existing = macros_.find(key); existing != macros_.end()) {
        const Origin& first = existing->second->where;
        Error("macro '" + name + "' is already defined (at " + first.file + ":" +
              std::to_string(first.line) + ")");
        return collect();
    }
    std::vector<std::string> parameters;
    for (const std::vector<Token>& parameter : SplitOperands(rest.subspan(1))) {
        if (parameter.size() != 1 || parameter[0].kind != TokenKind::Identifier ||
            parameter[0].text.find('.') != std::string::npos) {
            Error("macro parameters must be plain names separated by commas");
            return collect();
        }
        // Duplicate parameters are found by exact text, so this test is case-sensitive.
        if (std::find(parameters.begin(), parameters.end(), parameter[0].text) !=
            parameters.end()) {
            Error("macro parameter '" + parameter[0].text + "' is listed twice");
            return collect();
        }
        parameters.push_back(parameter[0].text);
    }
    macro->name = name;
    macro->parameters = std::move(parameters);
    collect();
}

// Checks the argument count and the nesting depth, substitutes the arguments into the body, and
// runs it as a child block. Each child gets a private scope named after the macro and a counter of
// every expansion so far, so local labels never clash across expansions. Example: the second
// expansion overall, if it is of M, gets the scope "M@2".
void Layout::Expand(const Block& block, const MacroDef& macro, std::span<const Token> rest) {
    const std::vector<std::string> arguments = SplitArguments(Current().text, rest);
    if (arguments.size() != macro.parameters.size()) {
        std::string list;
        for (const std::string& parameter : macro.parameters) {
            list += (list.empty() ? "" : ", ") + parameter;
        }
        // Example: a macro M with parameters A, B called with one argument reports "macro 'M'
        // takes 2 arguments (A, B), got 1".
        Error("macro '" + macro.name + "' takes " + std::to_string(macro.parameters.size()) +
              (macro.parameters.size() == 1 ? " argument" : " arguments") +
              (list.empty() ? "" : " (" + list + ")") + ", got " +
              std::to_string(arguments.size()));
        return;
    }
    if (expansionDepth_ >= kMaxExpansionDepth) {
        AbandonExpansion("macros nested more than " + std::to_string(kMaxExpansionDepth) +
                         " deep (does '" + macro.name + "' invoke itself?)");
        return;
    }
    const std::optional<std::vector<std::string>> lines = ExpandedBody(macro, arguments);
    if (!lines) {
        return;
    }
    Block child;
    child.file = macro.where.file;
    child.localScope = macro.name + "@" + std::to_string(++expansions_);
    child.macro = &macro;
    child.caller = Current().where;
    child.depth = block.depth + 1;
    // The file block's depth is 0, so an expansion started from a file line copies the file
    // block's empty outermost. At depth two it takes the note of the invoking line, which lies
    // inside the outermost expansion, and deeper expansions copy that note.
    child.outermost = block.depth == 1 ? Current().where.note : block.outermost;

    const std::size_t invoking = current_;
    ++expansionDepth_;
    RunBlock(child, *lines);
    --expansionDepth_;
    current_ = invoking;
    // abandoning_ is cleared only here, at depth 0, so an abandoned expansion stays abandoned
    // while every nested RunBlock unwinds.
    if (expansionDepth_ == 0) {
        abandoning_ = false; // back at the file line that started the runaway expansion
    }
}

// The room left is the smaller of what remains under the total limit and under the expansion
// limit. The std::min inside each term keeps an already exceeded count from wrapping below zero.
std::optional<std::vector<std::string>>
Layout::ExpandedBody(const MacroDef& macro, std::span<const std::string> arguments) {
    std::vector<std::string> replacements;
    replacements.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        replacements.push_back(ArgumentText(argument));
    }
    // Substitution stops at the room left, so an argument that grows with every expansion
    // never builds a huge line before it is counted.
    const std::size_t room =
        std::min(kMaxTotalBytes - std::min(totalBytes_, kMaxTotalBytes),
                 kMaxExpandedBytes - std::min(expandedBytes_, kMaxExpandedBytes));
    std::size_t bytes = 0;
    std::vector<std::string> lines;
    lines.reserve(macro.body.size());
    for (const std::string& line : macro.body) {
        // Each line may take the smaller of one line's cap and what the earlier lines left of the
        // room.
        const std::size_t limit = std::min(kMaxLineBytes, room - bytes);
        std::optional<std::string> expanded =
            SubstituteParameters(line, macro.parameters, replacements, limit);
        // A failure with the full line cap means a single line is too long, which abandons the
        // whole chain of expansions. Otherwise the room ran out.
        if (!expanded && limit == kMaxLineBytes) {
            AbandonExpansion("a line of macro '" + macro.name + "' grows longer than " +
                             std::to_string(kMaxLineBytes >> 20) + " MiB once expanded");
            return std::nullopt;
        }
        if (!expanded) {
            // Putting bytes one past the room makes the count handed to Admit exceed what is left,
            // so the limit is reported there.
            bytes = room + 1;
            break;
        }
        bytes += expanded->size();
        lines.push_back(std::move(*expanded));
    }
    if (std::string over = Admit(lines.size(), bytes, true); !over.empty()) {
        Error(std::move(over));
        return std::nullopt;
    }
    return lines;
}

// Accepts one name, bare or quoted, and stores it in upper case. SelectNames then rebuilds the
// predefined names for the new model.
void Layout::SelectModel(std::span<const Token> rest) {
    if (rest.size() != 1 ||
        (rest[0].kind != TokenKind::Identifier && rest[0].kind != TokenKind::String)) {
        Error(".model takes a model name, such as RK7030");
        return;
    }
    const std::string model = ToUpper(rest[0].text);
    if (LookupModel(model).index == kNoModel) {
        Error("unknown model '" + rest[0].text + "' (known: " + KnownModels() + ")");
        return;
    }
    settings_.model = model;
    SelectNames();
}

// The value must be known here and equal kFamily1 or kFamily3. SelectNames then switches the
// predefined names to match.
void Layout::SelectFamily(const Block& block, std::span<const Token> rest) {
    const std::optional<std::int64_t> value = ValueNow(block, rest, ".family");
    if (!value) {
        return;
    }
    if (*value != kFamily1 && *value != kFamily3) {
        Error("family must be 1 or 3, not " + std::to_string(*value));
        return;
    }
    family_ = static_cast<int>(*value);
    SelectNames();
}

} // namespace tq580::assembly
