// The names of a model's registers, for the assembler, the disassembler and state dumps.
#pragma once

#include "model/RegisterMap.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tq580 {

struct RegisterName {
    std::string_view name;
    std::uint8_t reg;
};

// Every named register of the model that exists on it, core registers first. Registers that
// share an address (T0CON and T1CON on models 1 to 4) are listed under each name.
std::vector<RegisterName> RegisterNames(const RegisterMap& map);

// The first name of register r on the model, or an empty view.
std::string_view RegisterNameOf(const RegisterMap& map, std::uint8_t r);

} // namespace tq580
