// The disassembler. The text of each line assembles back to the same words, at the same
// address, with the same family and model.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

struct DisasmLine {
    std::uint32_t address = 0;
    std::array<std::uint16_t, 2> words{};
    std::uint8_t wordCount = 1;
    std::string
        text; // "JBS   STATUS, 2, 0x0040", or ".dw 0xFFFF" for a word that is no instruction
    std::optional<std::uint32_t> target; // the program address a target operand names
};

// Disassembles words placed from `origin` on. Register operands below the model's SFR limit
// are shown by name where the model has one; other numbers are hex, bit numbers decimal.
std::vector<DisasmLine> Disassemble(std::span<const std::uint16_t> words, int family,
                                    std::string_view modelName, std::uint32_t origin = 0);

// "AAAAAA  WWWW WWWW  text"
std::string FormatDisasmLine(const DisasmLine& line);

} // namespace tq580
