// The chip models the emulator knows, and how a model name is looked up.
#pragma once

#include <cstdint>
#include <string_view>

namespace tq580 {

inline constexpr int kFamily3 = 3;      // the 16-bit core of every named model
inline constexpr int kFamily1 = 1;      // the second core family
inline constexpr int kFamilyNone = 254; // used while the engine builds itself: matches no family
inline constexpr int kFamilySkip = 255; // model selection with this family does nothing

inline constexpr std::uint8_t kNoModel = 255; // model index of a name outside the table

inline constexpr std::uint32_t kProgramWords = 0x200000; // 2 M words of program memory
inline constexpr std::uint32_t kProgramAddressMask = kProgramWords - 1;

// One row of the model table. RK7021 and RK7022 share model index 1.
struct ModelRow {
    std::string_view name;
    std::uint8_t index;
    std::uint8_t sfrCount; // direct register operands below it address the registers
};

inline constexpr ModelRow kModelTable[] = {
    {"RK7040", 0, 64}, {"RK7021", 1, 55},  {"RK7022", 1, 55},
    {"RK7030", 2, 55}, {"RK7030P", 3, 58}, {"RK7050", 4, 50},
};

// Exact, case-sensitive match; the first row that matches wins.
// A name outside the table gives model index 255 and SFR count 0.
constexpr ModelRow LookupModel(std::string_view name) {
    for (const ModelRow& row : kModelTable) {
        if (row.name == name) {
            return row;
        }
    }
    return {name, kNoModel, 0};
}

} // namespace tq580
