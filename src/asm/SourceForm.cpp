#include "asm/SourceForm.h"

#include "asm/InstructionText.h"
#include "asm/Lexer.h"
#include "asm/Limits.h"
#include "asm/PredefinedNames.h"
#include "asm/SourceNames.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace tq580 {
namespace {

// A run of this many zero words or more (no label inside) is left to `.org`, which fills 0.
constexpr std::size_t kGapWords = 8;
constexpr char kIndent[] = "        ";

// The source text, or only its size while the names are chosen: a name of a megabyte that
// forty operands refer to is never written out forty times just to learn that it does not fit.
class Output {
public:
    explicit Output(bool keepText) : keepText_(keepText) {}

    void Add(std::string_view piece) {
        bytes_ += piece.size();
        if (keepText_) {
            text_.append(piece);
        }
    }
    void EndLine() {
        Add("\n");
        ++lines_;
    }

    // Whether the assembler reads all of it: one file of at most kMaxSourceBytes and
    // kMaxTotalLines lines.
    bool FitsTheAssembler() const {
        return bytes_ <= assembly::kMaxSourceBytes && lines_ <= assembly::kMaxTotalLines;
    }
    std::string Take() { return std::move(text_); }

private:
    bool keepText_;
    std::size_t bytes_ = 0;
    std::size_t lines_ = 0;
    std::string text_;
};

// A decoded line; a two-word instruction with an anchor on its second word is split: its first
// word alone as `.dw`, the instruction in a comment.
struct SourceLine {
    DisasmLine line;
    bool split = false;
};

// How operands refer to an address: a symbol's name, or a made-up label, local to the global
// label before it ("scope.L_AAAAAA"). Views into the symbols: a long name is not copied for
// every address of its scope.
struct Reference {
    std::string_view name; // a symbol's name, or the scope of a made-up label
    std::string madeUp;    // L_AAAAAA, or empty
};

// A label line: a symbol's name (its local part for a local label), or a made-up label.
struct LabelLine {
    std::string_view name;
    std::string madeUp; // written instead of `name` when not empty
};

class SourcePrinter {
public:
    SourcePrinter(std::span<const std::uint16_t> words, const SourceFormOptions& options)
        : words_(words), options_(options), text_(options.family, options.model),
          end_(options.origin + static_cast<std::uint32_t>(words.size())) {}

    std::string Print(std::vector<RefusedSymbol>& refused) {
        std::vector<const SymbolEntry*> usable = UsableSymbols(refused);
        for (const SymbolEntry* symbol : usable) {
            if (Inside(symbol->address)) {
                anchors_.insert(symbol->address);
            }
        }
        FindAnchors();
        const std::vector<SourceLine> lines = Decode();
        FitNames(lines, usable, refused);
        Output out(true);
        Text(lines, out);
        return out.Take();
    }

private:
    bool Inside(std::uint32_t address) const {
        return address >= options_.origin && address < end_;
    }

    // The symbols that name an address of the image (or its end) with a name the assembler
    // takes back; the others that name one are refused, with why.
    std::vector<const SymbolEntry*> UsableSymbols(std::vector<RefusedSymbol>& refused) {
        const assembly::PredefinedNames predefined(options_.family, options_.model);
        std::vector<const SymbolEntry*> usable;
        for (const SymbolEntry& symbol : options_.symbols) {
            if (!Inside(symbol.address) && symbol.address != end_) {
                continue;
            }
            // A local label before any global label: no label of the source can own it, but a
            // line still starts there.
            if (symbol.name.starts_with(".")) {
                if (Inside(symbol.address)) {
                    anchors_.insert(symbol.address);
                }
                continue;
            }
            if (std::string problem = assembly::SourceNameProblem(symbol, predefined);
                !problem.empty()) {
                refused.push_back({symbol, std::move(problem)});
                continue;
            }
            usable.push_back(&symbol);
        }
        return usable;
    }

    // Every address a line must start at: the named ones and the targets of the lines decoded
    // with them. Anchors only grow, and a new one can change the lines after it, so decoding
    // repeats until the targets add nothing.
    void FindAnchors() {
        for (;;) {
            const std::size_t before = anchors_.size();
            for (const SourceLine& line : Decode()) {
                if (line.line.target && Inside(*line.line.target)) {
                    anchors_.insert(*line.line.target);
                }
            }
            if (anchors_.size() == before) {
                return;
            }
        }
    }

    // Lines from the first word on, target operands in hex; the names go in as the text is
    // written.
    std::vector<SourceLine> Decode() const {
        std::vector<SourceLine> lines;
        std::size_t index = 0;
        while (index < words_.size()) {
            const std::uint32_t address = options_.origin + static_cast<std::uint32_t>(index);
            SourceLine line{text_.Line(words_, index, address)};
            if (line.line.wordCount == 2 && anchors_.contains(address + 1)) {
                line.line.wordCount = 1;
                line.split = true;
            }
            index += line.line.wordCount;
            lines.push_back(std::move(line));
        }
        return lines;
    }

    // Names as many symbols as the assembler can read back. Names repeat in every operand that
    // refers to them, so a few long ones can make the text larger than the assembler reads;
    // then the longest go, half the length at a time, until it fits. A text too large without
    // any name is left as it is: no choice of names helps it.
    void FitNames(const std::vector<SourceLine>& lines, std::vector<const SymbolEntry*> kept,
                  std::vector<RefusedSymbol>& refused) {
        if (kept.empty() || !Fits(lines, {})) {
            NameAddresses(kept);
            return;
        }
        while (!Fits(lines, kept)) {
            std::size_t longest = 0;
            for (const SymbolEntry* symbol : kept) {
                longest = std::max(longest, symbol->name.size());
            }
            const auto tooLong = std::stable_partition(
                kept.begin(), kept.end(), [cap = longest / 2](const SymbolEntry* symbol) {
                    return symbol->name.size() <= cap;
                });
            for (auto it = tooLong; it != kept.end(); ++it) {
                refused.push_back(
                    {**it, "with it the source would be larger than the assembler reads (" +
                               std::to_string(assembly::kMaxSourceBytes >> 20) + " MiB, " +
                               std::to_string(assembly::kMaxTotalLines) + " lines)"});
            }
            kept.erase(tooLong, kept.end());
        }
    }

    bool Fits(const std::vector<SourceLine>& lines, const std::vector<const SymbolEntry*>& kept) {
        NameAddresses(kept);
        Output size(false);
        Text(lines, size);
        return size.FitsTheAssembler();
    }

    // Chooses the label lines at each address and the name operands use for it. A local name
    // "g.l" can be defined only under its global label g; a made-up name is local to the last
    // global name, so that it does not take the locals that follow away from it.
    void NameAddresses(const std::vector<const SymbolEntry*>& symbols) {
        definitions_.clear();
        references_.clear();
        std::map<std::uint32_t, std::set<std::string_view>> named;
        std::set<std::string_view> taken; // a name given twice names its first address only
        for (const SymbolEntry* symbol : symbols) {
            if (taken.insert(symbol->name).second) {
                named[symbol->address].insert(symbol->name);
            }
        }
        for (const std::uint32_t anchor : anchors_) {
            named[anchor]; // an address with no name yet
        }
        std::string_view scope;
        for (const auto& [address, names] : named) {
            std::vector<LabelLine>& lines = definitions_[address];
            std::optional<Reference> reference;
            for (const std::string_view name : names) {
                if (name.find('.') == std::string_view::npos) {
                    lines.push_back({name, {}});
                    scope = name;
                    if (!reference) {
                        reference = Reference{name, {}};
                    }
                }
            }
            for (const std::string_view name : names) {
                const std::size_t dot = name.find('.');
                if (dot != std::string_view::npos && name.substr(0, dot) == scope) {
                    lines.push_back({name.substr(dot), {}});
                    if (!reference) {
                        reference = Reference{name, {}};
                    }
                }
            }
            if (!reference) {
                const std::string madeUp = assembly::GeneratedLabel(address);
                lines.push_back({{}, scope.empty() ? madeUp : "." + madeUp});
                reference = Reference{scope, madeUp};
            }
            references_[address] = *reference;
        }
    }

    void Labels(std::uint32_t address, Output& out) const {
        if (const auto it = definitions_.find(address); it != definitions_.end()) {
            for (const LabelLine& label : it->second) {
                out.Add(label.madeUp.empty() ? label.name : std::string_view(label.madeUp));
                out.Add(":");
                out.EndLine();
            }
        }
    }

    // The instruction's text with its target by name. A target is the last operand of every
    // form, so its hex number ends the text.
    void Instruction(const DisasmLine& line, Output& out) const {
        const auto named = line.target ? references_.find(*line.target) : references_.end();
        const std::string hex = line.target ? assembly::HexLiteral(*line.target, 4) : "";
        if (named == references_.end() || !line.text.ends_with(hex)) {
            out.Add(line.text);
            return;
        }
        out.Add(std::string_view(line.text).substr(0, line.text.size() - hex.size()));
        const Reference& reference = named->second;
        out.Add(reference.name);
        if (!reference.name.empty() && !reference.madeUp.empty()) {
            out.Add(".");
        }
        out.Add(reference.madeUp);
    }

    static void Org(std::uint32_t address, Output& out) {
        out.Add(kIndent);
        out.Add(".org    " + assembly::HexLiteral(address, 6));
        out.EndLine();
    }

    // How many zero words from line `first` on may be left to `.org`: no label after the
    // first and never the last line, which gives the image its length.
    std::size_t GapAt(const std::vector<SourceLine>& lines, std::size_t first) const {
        std::size_t count = 0;
        while (first + count + 1 < lines.size()) {
            const DisasmLine& line = lines[first + count].line;
            if (line.wordCount != 1 || line.words[0] != 0 ||
                (count > 0 && definitions_.contains(line.address))) {
                break;
            }
            ++count;
        }
        return count >= kGapWords ? count : 0;
    }

    void Text(const std::vector<SourceLine>& lines, Output& out) const {
        out.Add("; tq580 disasm --source");
        out.EndLine();
        out.Add(std::string(kIndent) + ".family " + std::to_string(options_.family));
        out.EndLine();
        out.Add(std::string(kIndent) + ".model  " + options_.model);
        out.EndLine();
        if (options_.origin != 0) {
            Org(options_.origin, out);
        }
        for (std::size_t i = 0; i < lines.size();) {
            Labels(lines[i].line.address, out);
            if (const std::size_t gap = GapAt(lines, i); gap > 0) {
                i += gap;
                Org(lines[i].line.address, out);
                continue;
            }
            out.Add(kIndent);
            if (lines[i].split) {
                out.Add(".dw " + assembly::HexLiteral(lines[i].line.words[0], 4) + "    ; ");
                Instruction(lines[i].line, out);
                out.Add(", entered at its second word");
            } else {
                Instruction(lines[i].line, out);
            }
            out.EndLine();
            ++i;
        }
        Labels(end_, out);
    }

    std::span<const std::uint16_t> words_;
    const SourceFormOptions& options_;
    assembly::InstructionText text_;
    std::uint32_t end_;
    std::set<std::uint32_t> anchors_;
    std::map<std::uint32_t, std::vector<LabelLine>> definitions_; // label lines by address
    std::map<std::uint32_t, Reference> references_;               // operand names by address
};

} // namespace

std::string DisassembleSource(std::span<const std::uint16_t> words,
                              const SourceFormOptions& options,
                              std::vector<RefusedSymbol>* refused) {
    std::vector<RefusedSymbol> ignored;
    return SourcePrinter(words, options).Print(refused != nullptr ? *refused : ignored);
}

} // namespace tq580
