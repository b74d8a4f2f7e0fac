#include "asm/SourceForm.h"

#include "asm/InstructionText.h"
#include "asm/Lexer.h"

#include <cstdio>
#include <set>

namespace tq580 {
namespace {

using assembly::AddressNames;

// A run of this many zero words or more (no label inside) is left to `.org`, which fills 0.
constexpr std::size_t kGapWords = 8;
constexpr char kIndent[] = "        ";

std::string GeneratedName(std::uint32_t address) {
    char name[16];
    std::snprintf(name, sizeof name, "L_%06X", static_cast<unsigned>(address));
    return name;
}

class SourcePrinter {
public:
    SourcePrinter(std::span<const std::uint16_t> words, const SourceFormOptions& options)
        : words_(words), options_(options), text_(options.family, options.model),
          end_(options.origin + static_cast<std::uint32_t>(words.size())) {}

    std::string Print() {
        for (const SymbolEntry& symbol : options_.symbols) {
            if (Inside(symbol.address)) {
                anchors_.insert(symbol.address);
            }
        }
        FindAnchors();
        NameAddresses();
        return Text(Decode(&references_));
    }

private:
    bool Inside(std::uint32_t address) const {
        return address >= options_.origin && address < end_;
    }

    // Every address a line must start at: the named ones and the targets of the lines decoded
    // with them. Anchors only grow, and a new one can change the lines after it, so decoding
    // repeats until the targets add nothing.
    void FindAnchors() {
        for (;;) {
            const std::size_t before = anchors_.size();
            for (const DisasmLine& line : Decode(nullptr)) {
                if (line.target && Inside(*line.target)) {
                    anchors_.insert(*line.target);
                }
            }
            if (anchors_.size() == before) {
                return;
            }
        }
    }

    // Lines from the first word on; a two-word instruction with an anchor on its second word
    // gives its first word alone as `.dw`, with the instruction in a comment.
    std::vector<DisasmLine> Decode(const AddressNames* names) const {
        std::vector<DisasmLine> lines;
        std::size_t index = 0;
        while (index < words_.size()) {
            const std::uint32_t address = options_.origin + static_cast<std::uint32_t>(index);
            DisasmLine line = text_.Line(words_, index, address, names);
            if (line.wordCount == 2 && anchors_.contains(address + 1)) {
                line.text = ".dw " + assembly::HexLiteral(line.words[0], 4) + "    ; " + line.text +
                            ", entered at its second word";
                line.wordCount = 1;
            }
            index += line.wordCount;
            lines.push_back(std::move(line));
        }
        return lines;
    }

    // Chooses the label lines at each address and the name operands use for it. A local name
    // "g.l" can be defined only under its global label g; a generated name is local to the
    // last global name, so that it does not take the locals that follow away from it.
    void NameAddresses() {
        std::map<std::uint32_t, std::set<std::string>> named;
        std::set<std::string_view> taken; // a name given twice names its first address only
        for (const SymbolEntry& symbol : options_.symbols) {
            if ((Inside(symbol.address) || symbol.address == end_) &&
                !symbol.name.starts_with(".") && taken.insert(symbol.name).second) {
                named[symbol.address].insert(symbol.name);
            }
        }
        for (const std::uint32_t anchor : anchors_) {
            named[anchor]; // an address with no name yet
        }
        std::string scope;
        for (const auto& [address, names] : named) {
            std::vector<std::string>& lines = definitions_[address];
            std::string reference;
            for (const std::string& name : names) {
                if (name.find('.') == std::string::npos) {
                    lines.push_back(name + ":");
                    scope = name;
                    reference = reference.empty() ? name : reference;
                }
            }
            for (const std::string& name : names) {
                const std::size_t dot = name.find('.');
                if (dot != std::string::npos && name.substr(0, dot) == scope) {
                    lines.push_back(name.substr(dot) + ":");
                    reference = reference.empty() ? name : reference;
                }
            }
            if (reference.empty()) {
                const std::string generated = GeneratedName(address);
                lines.push_back(scope.empty() ? generated + ":" : "." + generated + ":");
                reference = scope.empty() ? generated : scope + "." + generated;
            }
            references_[address] = reference;
        }
    }

    void Labels(std::uint32_t address, std::string& out) const {
        if (const auto it = definitions_.find(address); it != definitions_.end()) {
            for (const std::string& label : it->second) {
                out += label + "\n";
            }
        }
    }

    static std::string Org(std::uint32_t address) {
        return std::string(kIndent) + ".org    " + assembly::HexLiteral(address, 6) + "\n";
    }

    // How many zero words from line `first` on may be left to `.org`: no label after the
    // first and never the last line, which gives the image its length.
    std::size_t GapAt(const std::vector<DisasmLine>& lines, std::size_t first) const {
        std::size_t count = 0;
        while (first + count + 1 < lines.size()) {
            const DisasmLine& line = lines[first + count];
            if (line.wordCount != 1 || line.words[0] != 0 ||
                (count > 0 && definitions_.contains(line.address))) {
                break;
            }
            ++count;
        }
        return count >= kGapWords ? count : 0;
    }

    std::string Text(const std::vector<DisasmLine>& lines) const {
        std::string out = "; tq580 disasm --source\n";
        out += std::string(kIndent) + ".family " + std::to_string(options_.family) + "\n";
        out += std::string(kIndent) + ".model  " + options_.model + "\n";
        if (options_.origin != 0) {
            out += Org(options_.origin);
        }
        for (std::size_t i = 0; i < lines.size();) {
            Labels(lines[i].address, out);
            if (const std::size_t gap = GapAt(lines, i); gap > 0) {
                i += gap;
                out += Org(lines[i].address);
                continue;
            }
            out += kIndent + lines[i].text + "\n";
            ++i;
        }
        Labels(end_, out);
        return out;
    }

    std::span<const std::uint16_t> words_;
    const SourceFormOptions& options_;
    assembly::InstructionText text_;
    std::uint32_t end_;
    std::set<std::uint32_t> anchors_;
    std::map<std::uint32_t, std::vector<std::string>> definitions_; // label lines by address
    AddressNames references_;                                       // operand names by address
};

} // namespace

std::string DisassembleSource(std::span<const std::uint16_t> words,
                              const SourceFormOptions& options) {
    return SourcePrinter(words, options).Print();
}

} // namespace tq580
