// The lines of the disassembly around one program address. Decoding backwards is ambiguous
// (a two-word instruction's second word may decode as an instruction too), so the lines before
// the address come from the earliest start that decodes into a line beginning exactly at it.
#pragma once

#include "asm/InstructionText.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tq580 {

using ProgramReader = std::function<std::uint16_t(std::uint32_t address)>;

// Up to `before` lines ending just before `focus`, then `after` lines from `focus` on (the
// first of them at `focus`). Addresses stay within 0 .. addressLimit - 1.
std::vector<DisasmLine> ListingAround(const ProgramReader& read,
                                      const assembly::InstructionText& text, std::uint32_t focus,
                                      int before, int after, std::uint32_t addressLimit,
                                      const assembly::AddressNames* names);

} // namespace tq580
