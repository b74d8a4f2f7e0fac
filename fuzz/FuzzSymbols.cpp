// The symbol file reader on arbitrary files, and the disassembler's source form with what it
// accepts. Besides crashes and reads past the end, it checks what the reader promises: an error
// is one printable line naming the line, and accepted entries are sorted by address and name,
// with names the assembler reads as one name, no longer than a label can be, at addresses up
// to the end of program memory, and read back the same when written out again. Then the names
// label a small program's source form, which must assemble back to the same words whatever
// they are.

#include "asm/Assembler.h"
#include "asm/SourceForm.h"
#include "asm/SymbolFile.h"
#include "model/ChipModels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
}

// A program whose targets land on most of its addresses, so that the names of a small input
// label lines, split two-word instructions and name operands.
const std::vector<std::uint16_t>& Program() {
    static const std::vector<std::uint16_t> words = [] {
        const tq580::AssembleResult program = tq580::Assemble(R"(
        JMP   0x04
        DJNZA FSR0, 0x03
        LCALL 0x0C
        CALL  0x02
        JEQL  0, 0x07
        JBS   STATUS, 2, 0x11
        NOP
        .dw   0x0003
        RET
)");
        Require(program.Ok());
        return program.words;
    }();
    return words;
}

void CheckEntries(const std::vector<tq580::SymbolEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const tq580::SymbolEntry& entry = entries[i];
        Require(entry.address <= tq580::kProgramWords);
        Require(!entry.name.empty() && entry.name.size() <= tq580::kMaxSymbolNameBytes);
        Require(std::all_of(entry.name.begin(), entry.name.end(), IsNameChar));
        Require(entry.name[0] < '0' || entry.name[0] > '9');
        if (i > 0) {
            const tq580::SymbolEntry& before = entries[i - 1];
            Require(before.address < entry.address ||
                    (before.address == entry.address && before.name <= entry.name));
        }
    }
}

void CheckWrittenAgain(const std::vector<tq580::SymbolEntry>& entries) {
    std::string text = "; written again\n";
    for (const tq580::SymbolEntry& entry : entries) {
        char address[16];
        std::snprintf(address, sizeof address, "%06X ", static_cast<unsigned>(entry.address));
        text += address + entry.name + "\n";
    }
    const tq580::SymbolFileContents again = tq580::ParseSymbolFile(text);
    Require(again.error.empty());
    Require(again.entries == entries);
}

void CheckSourceForm(const std::vector<tq580::SymbolEntry>& entries) {
    tq580::SourceFormOptions options;
    options.symbols = entries;
    std::vector<tq580::RefusedSymbol> refused;
    const std::string source = tq580::DisassembleSource(Program(), options, &refused);
    for (const tq580::RefusedSymbol& symbol : refused) {
        Require(!symbol.reason.empty() && Printable(symbol.reason));
    }
    const tq580::AssembleResult back = tq580::Assemble(source);
    Require(back.Ok());
    Require(back.words == Program());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tq580::SymbolFileContents contents =
        tq580::ParseSymbolFile({reinterpret_cast<const char*>(data), size});
    if (!contents.error.empty()) {
        Require(contents.error.starts_with("line "));
        Require(Printable(contents.error) && contents.error.size() < 4096);
        Require(contents.entries.empty());
        return 0;
    }
    CheckEntries(contents.entries);
    CheckWrittenAgain(contents.entries);
    CheckSourceForm(contents.entries);
    return 0;
}
