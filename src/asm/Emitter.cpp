/*
 * Runs the encoding pass. Each laid-out statement is turned into words by a StatementEmitter,
 * using the symbol table the first pass filled. The words are copied into a zero-filled image at
 * the statement's address, and each statement also gets one listing line. CheckOverlaps is a
 * separate step that reports statements whose word spans intersect. Every error carries the
 * statement index so it sorts among first-pass errors. A statement whose operands fail emits no
 * words, so its slots stay 0 in the image.
 */
#include "asm/Emitter.h"

#include "asm/Encoding.h"

#include <algorithm>

namespace tq580::assembly {
namespace {

struct Range {
    std::int64_t low, high;
};

// .dw takes signed and unsigned 16-bit values alike: both -1 and 65535 store 0xFFFF.
constexpr Range kWordRange{-32768, 65535};
constexpr Range kByteRange{-128, 255};

// Unlike AsmError::ToString, this always prints the line number, even when it is 0.
std::string WhereText(const Origin& where) {
    return where.file + ":" + std::to_string(where.line);
}

class StatementEmitter {
public:
    StatementEmitter(SymbolTable& symbols, Diagnostics& diagnostics, std::size_t index,
                     const Statement& statement)
        : symbols_(symbols), diagnostics_(diagnostics), index_(index), statement_(statement) {}

    // The words of the statement, or nothing after an error.
    std::vector<std::uint16_t> Run() {
        switch (statement_.kind) {
        // Text statements only produce a listing line.
        case StatementKind::Text:
            return {};
        case StatementKind::Instruction:
            return Instruction();
        case StatementKind::Words:
            return Words();
        case StatementKind::Bytes:
            return Bytes();
        }
        // Reached only for a kind outside the enumeration.
        return {};
    }

private:
    std::optional<std::int64_t> Value(const std::vector<Token>& tokens) {
        // Evaluates at the statement's own address and scope, so address-relative expressions and
        // local labels resolve as they would at this statement.
        ExprResult result = symbols_.Evaluate(tokens, statement_.address, statement_.scope);
        if (!result.value) {
            // The error is reported here once; callers only stop on an empty value.
            Error(std::move(result.error));
        }
        return result.value;
    }

    void Error(std::string message) {
        diagnostics_.Error(statement_.where, index_, std::move(message));
    }

    std::vector<std::uint16_t> Instruction() {
        const InstructionDef& def = *statement_.instruction;
        std::vector<std::int64_t> values;
        for (const std::vector<Token>& operand : statement_.operands) {
            const std::optional<std::int64_t> value = Value(operand);
            // The first failing operand ends the statement, so later operands are not evaluated
            // and at most one operand error is reported.
            if (!value) {
                return {};
            }
            values.push_back(*value);
        }
        Encoded encoded = Encode(def, values, statement_.address);
        if (!encoded.error.empty()) {
            Error(std::move(encoded.error));
            return {};
        }
        // Encoded always holds two words; def.words trims the result to one or two.
        return {encoded.words.begin(), encoded.words.begin() + def.words};
    }

    std::optional<std::int64_t> InRange(const std::vector<Token>& operand, std::size_t index,
                                        Range range, const char* directive) {
        const std::optional<std::int64_t> value = Value(operand);
        // A value that failed to evaluate has already been reported by Value and passes through as
        // empty.
        if (value && (*value < range.low || *value > range.high)) {
            // The index is one-based, e.g. "value 2 of .dw is 70000, must be -32768..65535".
            Error("value " + std::to_string(index + 1) + " of " + directive + " is " +
                  std::to_string(*value) + ", must be " + std::to_string(range.low) + ".." +
                  std::to_string(range.high));
            return std::nullopt;
        }
        return value;
    }

    std::vector<std::uint16_t> Words() {
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < statement_.operands.size(); ++i) {
            const std::optional<std::int64_t> value =
                InRange(statement_.operands[i], i, kWordRange, ".dw");
            if (!value) {
                return {};
            }
            words.push_back(static_cast<std::uint16_t>(*value & 0xFFFF));
        }
        return words;
    }

    std::vector<std::uint16_t> Bytes() {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < statement_.operands.size(); ++i) {
            const std::vector<Token>& operand = statement_.operands[i];
            // A lone string token adds its raw bytes with no range check. Any other operand, even
            // one that holds a string, goes through evaluation.
            if (operand.size() == 1 && operand[0].kind == TokenKind::String) {
                bytes.insert(bytes.end(), operand[0].text.begin(), operand[0].text.end());
                continue;
            }
            const std::optional<std::int64_t> value = InRange(operand, i, kByteRange, ".db");
            if (!value) {
                return {};
            }
            bytes.push_back(static_cast<std::uint8_t>(*value & 0xFF));
        }
        // Two bytes to a word, low byte first: the table read of byte address p fetches word
        // p >> 1 and takes its low byte when p is even.
        std::vector<std::uint16_t> words((bytes.size() + 1) / 2, 0);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Bytes 0x41, 0x42, 0x43 become words 0x4241 and 0x0043; an odd count leaves the last
            // high byte 0.
            words[i / 2] = static_cast<std::uint16_t>(words[i / 2] | bytes[i] << (i % 2 * 8));
        }
        return words;
    }

    SymbolTable& symbols_;
    Diagnostics& diagnostics_;
    std::size_t index_;
    const Statement& statement_;
};

} // namespace

void CheckOverlaps(const std::vector<Statement>& statements, Diagnostics& diagnostics) {
    struct Span {
        std::uint32_t begin, end;
        std::size_t statement;
    };
    std::vector<Span> spans;
    // Statements of size 0 write no words and cannot overlap.
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (statements[i].size > 0) {
            spans.push_back({statements[i].address, statements[i].address + statements[i].size, i});
        }
    }
    // Sorted by start address, with ties broken by statement index so the report is deterministic.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.statement < b.statement;
    });
    // Pointing into spans is valid because the vector is not changed while the loop runs.
    const Span* reaching = nullptr; // of the spans so far, the one that ends last
    for (const Span& span : spans) {
        // Each span is compared with the farthest-reaching earlier span, not only its neighbour,
        // so a long span that covers several later ones is reported against each of them.
        if (reaching != nullptr && span.begin < reaching->end) {
            // The report goes on the later statement and names the earlier one.
            const std::size_t later = std::max(span.statement, reaching->statement);
            const std::size_t earlier = std::min(span.statement, reaching->statement);
            // Since spans are sorted by start, the overlap runs from span.begin to the smaller
            // end. E.g. reaching [0x10,0x14) and span [0x12,0x16) give words 0x12..0x13.
            const std::uint32_t last = std::min(span.end, reaching->end) - 1;
            std::string words = HexLiteral(span.begin, 4);
            if (last != span.begin) {
                words += ".." + HexLiteral(last, 4);
            }
            diagnostics.Error(statements[later].where, later,
                              "overlapping code: word" +
                                  std::string(last != span.begin ? "s " : " ") + words +
                                  " already written by " + WhereText(statements[earlier].where));
        }
        // On equal ends the earlier span stays the one cited.
        if (reaching == nullptr || span.end > reaching->end) {
            reaching = &span;
        }
    }
}

EmittedProgram Emit(const std::vector<Statement>& statements, SymbolTable& symbols,
                    Diagnostics& diagnostics) {
    EmittedProgram program;
    std::uint32_t end = 0;
    for (const Statement& statement : statements) {
        // The image size covers every statement, including ones that will fail, so a failed
        // statement leaves zeros where its words would be.
        end = std::max(end, statement.address + statement.size);
    }
    program.words.assign(end, 0);
    program.listing.reserve(statements.size());

    for (std::size_t i = 0; i < statements.size(); ++i) {
        const Statement& statement = statements[i];
        std::vector<std::uint16_t> words =
            StatementEmitter(symbols, diagnostics, i, statement).Run();
        // The copy writes from the statement's address; a failed statement's empty result writes
        // nothing.
        std::copy(words.begin(), words.end(),
                  program.words.begin() + static_cast<std::ptrdiff_t>(statement.address));

        ListingLine& line = program.listing.emplace_back();
        line.file = statement.where.file;
        line.line = statement.where.line;
        if (statement.showsAddress) {
            line.address = statement.address;
        }
        // A failed statement's listing line has no words.
        line.words = std::move(words);
        line.text = statement.text;
        line.fromMacro = statement.fromMacro;
    }
    return program;
}

} // namespace tq580::assembly
