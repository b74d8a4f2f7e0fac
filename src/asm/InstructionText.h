// The text of one instruction at a program address, shared by the listing form of the
// disassembler and its source form. Register operands below the model's SFR limit show by
// name where the model has one; targets show by label where one is given, else in hex.
#pragma once

#include "asm/Disassembler.h"
#include "model/InstructionSet.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tq580::assembly {

// Names for program addresses, used for target operands.
using AddressNames = std::map<std::uint32_t, std::string>;

class InstructionText {
public:
    InstructionText(int family, std::string_view modelName);

    // The instruction at words[index], placed at `address`; a word that is no instruction, or
    // a two-word instruction cut off by the end, is one `.dw` word.
    DisasmLine Line(std::span<const std::uint16_t> words, std::size_t index, std::uint32_t address,
                    const AddressNames* names = nullptr) const;

private:
    std::string Instruction(const InstructionDef& def, std::uint16_t w, std::uint16_t w2,
                            std::uint32_t address, const AddressNames* names,
                            DisasmLine& line) const;

    int family_;
    const std::array<Op, 0x10000>& decode_;
    std::array<std::string_view, 256> registers_{}; // register names below the SFR limit
};

} // namespace tq580::assembly
