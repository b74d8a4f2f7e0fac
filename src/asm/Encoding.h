// How the operands of an instruction row map onto its words, in both directions. The field
// layout of each operand form lives here only; the assembler encodes with it and the
// disassembler decodes with it.
#pragma once

#include "model/InstructionSet.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tq580::assembly {

enum class OperandKind : std::uint8_t {
    Register,    // f: data address 0..255
    LowRegister, // r: low data address 0..31
    Literal,     // k: -128..255, stored as k & 0xFF
    Bit,         // b: 0..7
    Target,      // program address
};

struct OperandSlot {
    OperandKind kind;
    std::string_view name; // as error messages and usage lines call it
};

// The operands of a row in source order.
struct OperandList {
    std::array<OperandSlot, 3> slots{};
    std::size_t count = 0;

    // Only on a named list: a span into a temporary would dangle in a range-for.
    std::span<const OperandSlot> Slots() const& { return {slots.data(), count}; }
    std::span<const OperandSlot> Slots() const&& = delete;
};

OperandList OperandsOf(const InstructionDef& def);

// "f, b, target"
std::string OperandUsage(const InstructionDef& def);

struct Encoded {
    std::array<std::uint16_t, 2> words{};
    std::string error; // empty when the operands fit
};

// Encodes a row with its operand values (in source order) at a program address.
Encoded Encode(const InstructionDef& def, std::span<const std::int64_t> values,
               std::uint32_t address);

// The operand values (in source order) of the instruction w, w2 at a program address.
std::array<std::int64_t, 3> DecodeOperands(const InstructionDef& def, std::uint16_t w,
                                           std::uint16_t w2, std::uint32_t address);

} // namespace tq580::assembly
