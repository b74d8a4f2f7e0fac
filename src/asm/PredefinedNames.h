// The names every source can use without defining them: the selected model's register names
// and the STATUS flag bit numbers. They compare without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tq580::assembly {

class PredefinedNames {
public:
    PredefinedNames(int family, std::string_view modelName);

    std::optional<std::int64_t> Find(std::string_view name) const;

    // Why a user symbol cannot take this name, or empty when it can.
    std::string Conflict(std::string_view name) const;

private:
    std::string modelName_;
    std::unordered_map<std::string, std::int64_t> registers_; // upper-case name -> address
};

} // namespace tq580::assembly
