#include "asm/Disassembler.h"

#include "asm/Encoding.h"
#include "asm/Lexer.h"
#include "model/ChipModel.h"
#include "model/InstructionSet.h"
#include "model/RegisterMap.h"
#include "model/RegisterNames.h"

#include <cstdio>

namespace tq580 {
namespace {

constexpr int kMnemonicWidth = 6;

class LineWriter {
public:
    LineWriter(int family, std::string_view modelName)
        : family_(family), map_(ChipModelFor(family, modelName).Map()),
          decode_(DecodeTable(family)) {
        for (std::uint32_t r = 0; r < map_.sfrLimit && r < names_.size(); ++r) {
            names_[r] = RegisterNameOf(map_, static_cast<std::uint8_t>(r));
        }
    }

    DisasmLine Line(std::span<const std::uint16_t> words, std::size_t index,
                    std::uint32_t address) const {
        DisasmLine line;
        line.address = address;
        const std::uint16_t w = words[index];
        line.words[0] = w;
        const InstructionDef* def = FindInstruction(decode_[w], family_);
        if (def == nullptr || (def->words == 2 && index + 1 >= words.size())) {
            line.text = ".dw " + assembly::HexLiteral(w, 4);
            return line;
        }
        const std::uint16_t w2 = def->words == 2 ? words[index + 1] : 0;
        line.words[1] = w2;
        line.wordCount = def->words;
        line.text = Instruction(*def, w, w2, address);
        return line;
    }

private:
    std::string Instruction(const InstructionDef& def, std::uint16_t w, std::uint16_t w2,
                            std::uint32_t address) const {
        std::string text(def.mnemonic);
        const assembly::OperandList operands = assembly::OperandsOf(def);
        if (operands.count == 0) {
            return text;
        }
        text.resize(kMnemonicWidth, ' ');
        const std::array<std::int64_t, 3> values = assembly::DecodeOperands(def, w, w2, address);
        for (std::size_t i = 0; i < operands.count; ++i) {
            if (i > 0) {
                text += ", ";
            }
            text += Operand(operands.slots[i].kind, values[i]);
        }
        return text;
    }

    std::string Operand(assembly::OperandKind kind, std::int64_t value) const {
        switch (kind) {
        case assembly::OperandKind::Register:
        case assembly::OperandKind::LowRegister:
            if (static_cast<std::size_t>(value) < names_.size() &&
                !names_[static_cast<std::size_t>(value)].empty()) {
                return std::string(names_[static_cast<std::size_t>(value)]);
            }
            return assembly::HexLiteral(value, 2);
        case assembly::OperandKind::Literal:
            return assembly::HexLiteral(value, 2);
        case assembly::OperandKind::Bit:
            return std::to_string(value);
        case assembly::OperandKind::Target:
            return assembly::HexLiteral(value, 4);
        }
        return {};
    }

    int family_;
    const RegisterMap& map_;
    const std::array<Op, 0x10000>& decode_;
    std::array<std::string_view, 256> names_{}; // register names below the SFR limit
};

} // namespace

std::vector<DisasmLine> Disassemble(std::span<const std::uint16_t> words, int family,
                                    std::string_view modelName, std::uint32_t origin) {
    const LineWriter writer(family, modelName);
    std::vector<DisasmLine> lines;
    std::size_t index = 0;
    while (index < words.size()) {
        DisasmLine line = writer.Line(words, index, origin + static_cast<std::uint32_t>(index));
        index += line.wordCount;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string FormatDisasmLine(const DisasmLine& line) {
    char prefix[32];
    if (line.wordCount == 2) {
        std::snprintf(prefix, sizeof prefix, "%06X  %04X %04X  ",
                      static_cast<unsigned>(line.address), static_cast<unsigned>(line.words[0]),
                      static_cast<unsigned>(line.words[1]));
    } else {
        std::snprintf(prefix, sizeof prefix, "%06X  %04X       ",
                      static_cast<unsigned>(line.address), static_cast<unsigned>(line.words[0]));
    }
    return prefix + line.text;
}

} // namespace tq580
