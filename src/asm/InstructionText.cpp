/*
 * Turns program words back into assembly text. The constructor keeps the family's decode table and
 * a name for each data address below the model's SFR limit. Line looks up the row for a word and
 * takes a second word when the row needs one, then passes both to Instruction. Instruction lays
 * out the mnemonic and the decoded operands. The DisasmLine that Line returns carries the words,
 * the word count and any branch target.
 */
#include "asm/InstructionText.h"

#include "asm/Encoding.h"
#include "asm/Lexer.h"
#include "model/ChipModel.h"
#include "model/RegisterMap.h"
#include "model/RegisterNames.h"

namespace tq580::assembly {
namespace {

// A mnemonic that has operands is resized with spaces to this width so that the operands line up.
constexpr int kMnemonicWidth = 6;

// A name given for the address is preferred; with no map, or no entry for the address, the address
// shows as four hex digits.
std::string TargetText(std::uint32_t target, const AddressNames* names) {
    if (names != nullptr) {
        if (const auto named = names->find(target); named != names->end()) {
            return named->second;
        }
    }
    return HexLiteral(target, 4);
}

} // namespace

InstructionText::InstructionText(int family, std::string_view modelName)
    : family_(family), decode_(DecodeTable(family)) {
    const RegisterMap& map = ChipModelFor(family, modelName).Map();
    // The loop stops at the smaller of the SFR limit and the 256 slots, so every slot above stays
    // empty and shows in hex.
    for (std::uint32_t r = 0; r < map.sfrLimit && r < registers_.size(); ++r) {
        registers_[r] = RegisterNameOf(map, static_cast<std::uint8_t>(r));
    }
}

DisasmLine InstructionText::Line(std::span<const std::uint16_t> words, std::size_t index,
                                 std::uint32_t address, const AddressNames* names) const {
    DisasmLine line;
    line.address = address;
    const std::uint16_t w = words[index];
    line.words[0] = w;
    const InstructionDef* def = FindInstruction(decode_[w], family_);
    // A word with no row, or a two-word row whose second word lies past the span, becomes a .dw of
    // that one word.
    if (def == nullptr || (def->words == 2 && index + 1 >= words.size())) {
        line.text = ".dw " + HexLiteral(w, 4);
        return line;
    }
    const std::uint16_t w2 = def->words == 2 ? words[index + 1] : 0;
    line.words[1] = w2;
    line.wordCount = def->words;
    line.text = Instruction(*def, w, w2, address, names, line);
    return line;
}

std::string InstructionText::Instruction(const InstructionDef& def, std::uint16_t w,
                                         std::uint16_t w2, std::uint32_t address,
                                         const AddressNames* names, DisasmLine& line) const {
    std::string text(def.mnemonic);
    const OperandList operands = OperandsOf(def);
    if (operands.count == 0) {
        return text;
    }
    text.resize(kMnemonicWidth, ' ');
    const std::array<std::int64_t, 3> values = DecodeOperands(def, w, w2, address);
    for (std::size_t i = 0; i < operands.count; ++i) {
        if (i > 0) {
            text += ", ";
        }
        const std::int64_t value = values[i];
        switch (operands.slots[i].kind) {
        case OperandKind::Register:
        case OperandKind::LowRegister: {
            // Masking to 0xFF keeps the index inside the 256-entry table; an empty entry means no
            // name, so the value shows as two hex digits.
            const std::string_view name = registers_[static_cast<std::size_t>(value) & 0xFF];
            text += name.empty() ? HexLiteral(value, 2) : std::string(name);
            break;
        }
        case OperandKind::Literal:
            text += HexLiteral(value, 2);
            break;
        case OperandKind::Bit:
            text += std::to_string(value);
            break;
        case OperandKind::Target: {
            // The target is recorded on the line as well as printed, so callers can see where
            // branches lead.
            line.target = static_cast<std::uint32_t>(value);
            text += TargetText(*line.target, names);
            break;
        }
        }
    }
    return text;
}

} // namespace tq580::assembly
