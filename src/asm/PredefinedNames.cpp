/*
 * Answers which names every source has predefined. The constructor loads the register names of the
 * chosen model into a map under their upper-case form. Find and Conflict upper-case their argument
 * and look in that map first, then among the six STATUS flag bits.
 */
#include "asm/PredefinedNames.h"

#include "asm/Lexer.h"
#include "model/ChipModel.h"
#include "model/RegisterMap.h"
#include "model/RegisterNames.h"

namespace tq580::assembly {
namespace {

struct FlagBit {
    std::string_view name;
    std::int64_t bit;
};

// Written in upper case because lookups compare against ToUpper of the name.
constexpr FlagBit kStatusFlags[] = {{"C", 0}, {"DC", 1}, {"Z", 2}, {"OV", 3}, {"LE", 4}, {"GE", 5}};

std::optional<std::int64_t> FlagBitOf(std::string_view upperName) {
    for (const FlagBit& flag : kStatusFlags) {
        if (flag.name == upperName) {
            return flag.bit;
        }
    }
    return std::nullopt;
}

} // namespace

PredefinedNames::PredefinedNames(int family, std::string_view modelName) : modelName_(modelName) {
    const RegisterMap& map = ChipModelFor(family, modelName).Map();
    for (const RegisterName& reg : RegisterNames(map)) {
        // A register listed under two names keeps both; a name listed twice keeps its first
        // address, as the disassembler's RegisterNameOf does.
        registers_.emplace(std::string(reg.name), reg.reg);
    }
}

std::optional<std::int64_t> PredefinedNames::Find(std::string_view name) const {
    const std::string upper = ToUpper(name);
    // Registers are checked before flags, so a register named like a flag bit yields its address.
    if (const auto it = registers_.find(upper); it != registers_.end()) {
        return it->second;
    }
    return FlagBitOf(upper);
}

std::string PredefinedNames::Conflict(std::string_view name) const {
    const std::string upper = ToUpper(name);
    if (registers_.contains(upper)) {
        // The message quotes the name as the user wrote it, not its upper-case form.
        return "'" + std::string(name) + "' is a register name of " + modelName_;
    }
    if (FlagBitOf(upper)) {
        return "'" + std::string(name) + "' is a STATUS flag bit name";
    }
    return {};
}

} // namespace tq580::assembly
