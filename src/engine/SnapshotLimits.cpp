/*
 * Checks a decoded snapshot against the model of the chip it is about to go into, once the
 * identity check has passed. CheckSnapshotLimits runs the execution, register, memory, timer and
 * key checks in that order and returns the first problem. Each message names the section and the
 * cell or key that failed. CheckCells and CheckKeyList are the shared helpers. CheckCells bounds
 * each cell by a per-index maximum; CheckKeyList bounds a key list's size, its members and its
 * duplicates.
 */
#include "engine/SnapshotLimits.h"

#include "core/CCpu.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq580 {
namespace {

constexpr int kByteMax = 0xFF; // registers, RAM bytes, LCD cells: 8 bits

// The same "section TAG: " prefix that DecodeSnapshot puts on the section readers' problems.
std::string Section(const char* tag) {
    return std::string("section ") + tag + ": ";
}

// Upper-case hex with no leading zeros, so 0x1FFF gives "0x1FFF". The do-while makes 0 produce one
// digit, "0x0".
std::string Hex(std::uint32_t v) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return "0x" + text;
}

// "register 12 holds 300, ..." for the first cell outside 0..maxOf(i); maxOf(i) 0 means the
// model has no such cell, so only 0 fits.
template <class MaxOf>
SnapshotProblem CheckCells(const char* tag, const char* what, std::span<const std::int32_t> cells,
                           const std::string& model, MaxOf maxOf) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // maxOf is called for each index, so the limit can differ from cell to cell, as it does
        // for registers past regCount and for stack cells.
        const int max = maxOf(i);
        if (cells[i] >= 0 && cells[i] <= max) {
            continue;
        }
        std::string message =
            Section(tag) + what + " " + std::to_string(i) + " holds " + std::to_string(cells[i]);
        // With max 0 the message says the cell is one the model lacks. For example, a value 7
        // there reads "register 40 holds 7, a cell this model does not have" instead of giving a
        // range.
        message += max == 0 ? ", a cell " + model + " does not have"
                            : ", its cells hold 0.." + std::to_string(max);
        return {SnapshotError::BadValue, std::move(message)};
    }
    return {};
}

std::string PinText(int reg, int line) {
    return std::to_string(reg) + "." + std::to_string(line);
}

std::string KeyText(int regA, int lineA, int regB, int lineB) {
    return "key " + PinText(regA, lineA) + "-" + PinText(regB, lineB);
}

// A list of keys: no more than can be down at once, each a key of the matrix, none twice.
struct KeyEntry {
    // A key is given as its two pins, A then B. The defaulted <=> orders by regA, lineA, regB,
    // lineB, which the sort and adjacent_find below rely on.
    int regA, lineA, regB, lineB;

    friend auto operator<=>(const KeyEntry&, const KeyEntry&) = default;
};

SnapshotProblem CheckKeyList(const char* what, std::vector<KeyEntry> keys, const ChipModel& m,
                             int keyLimit, const std::string& model) {
    const int matrix = m.keys.KeyCount();
    const bool byKeypad = keyLimit > 0 && keyLimit < matrix;
    // The smaller bound wins, and keyLimit counts only when it is above 0 and below the matrix
    // size. For a 40-key matrix, keyLimit 30 allows 30 keys, while keyLimit 0 or 50 allows 40.
    const int most = byKeypad ? keyLimit : matrix;
    if (keys.size() > static_cast<std::size_t>(most)) {
        return {SnapshotError::BadLength,
                Section("KEYS") + std::to_string(keys.size()) + " " + what + ", " +
                    (byKeypad ? "the keypad has " : model + "'s key matrix has ") +
                    std::to_string(most) + " keys"};
    }
    for (const KeyEntry& k : keys) {
        if (!m.keys.HasKey(k.regA, k.lineA, k.regB, k.lineB)) {
            return {SnapshotError::BadValue, Section("KEYS") + what + ": " +
                                                 KeyText(k.regA, k.lineA, k.regB, k.lineB) +
                                                 " is not in " + model + "'s key matrix"};
        }
    }
    // keys is taken by value, so sorting it here leaves the caller's list alone. Sorting puts
    // equal entries side by side, so one adjacent_find finds any duplicate.
    std::sort(keys.begin(), keys.end());
    const auto twice = std::adjacent_find(keys.begin(), keys.end());
    if (twice != keys.end()) {
        return {SnapshotError::BadValue,
                Section("KEYS") + what + ": " +
                    KeyText(twice->regA, twice->lineA, twice->regB, twice->lineB) +
                    " listed twice"};
    }
    return {};
}

SnapshotProblem CheckExecution(const ChipSnapshot& s, const ChipModel& m) {
    // A repetition returns to the address of its repeated instruction: a program counter.
    if (s.repeatStart < 0 || static_cast<std::uint32_t>(s.repeatStart) > m.programCounterMask) {
        return {SnapshotError::BadValue,
                Section("EXEC") + "repeat start " + std::to_string(s.repeatStart) +
                    " outside the program counter's 0.." + Hex(m.programCounterMask)};
    }
    return {};
}

SnapshotProblem CheckRegisters(const ChipSnapshot& s, const ChipModel& m,
                               const std::string& model) {
    const RegisterMap& map = m.Map();
    // The register file clears every cell at model selection and writes only the model's own.
    if (SnapshotProblem p =
            CheckCells("REGS", "register", s.regs, model,
                       [&](std::size_t r) { return r < map.regCount ? kByteMax : 0; });
        p) {
        return p;
    }
    // A model without the window gets max 0, so every window register must hold 0.
    const int windowMax = map.window.Exists() ? kByteMax : 0;
    if (SnapshotProblem p = CheckCells("REGS", "window register", s.windowRegs, model,
                                       [&](std::size_t) { return windowMax; });
        p) {
        return p;
    }
    // A held key holds the line of its pin A, once.
    if (s.holdKeys.size() > static_cast<std::size_t>(m.keys.PinACount())) {
        return {SnapshotError::BadLength, Section("REGS") + std::to_string(s.holdKeys.size()) +
                                              " held keys, " + model + "'s key matrix has " +
                                              std::to_string(m.keys.PinACount()) + " key lines"};
    }
    std::vector<std::pair<int, int>> lines;
    // Only reg and line go into the duplicate check; the held value is ignored, so one line held
    // at 0 and again at 1 still counts as twice.
    for (const auto& [reg, line, value] : s.holdKeys) {
        if (!m.keys.IsPinA(reg, line)) {
            return {SnapshotError::BadValue, Section("REGS") + "held key " + PinText(reg, line) +
                                                 " is no key line of " + model};
        }
        lines.emplace_back(reg, line);
    }
    std::sort(lines.begin(), lines.end());
    if (const auto twice = std::adjacent_find(lines.begin(), lines.end()); twice != lines.end()) {
        return {SnapshotError::BadValue,
                Section("REGS") + "held key " + PinText(twice->first, twice->second) + " twice"};
    }
    return {};
}

SnapshotProblem CheckMemories(const ChipSnapshot& s, const CCpu& chip, const std::string& model) {
    // Cells at or past the identity's common RAM size must be 0, and a negative size allows no
    // cells. CompareIdentity has made this size equal to the engine's.
    const std::size_t commonCells = static_cast<std::size_t>(std::max(s.identity.commonRamSize, 0));
    if (SnapshotProblem p =
            CheckCells("MEMS", "common RAM cell", s.commonRam, model,
                       [&](std::size_t i) { return i < commonCells ? kByteMax : 0; });
        p) {
        return p;
    }
    // A call stores the upper part of its return address whole into a stack cell; every other
    // store into banked RAM is a byte.
    std::vector<bool> stack(CCpu::kBankedCells, false);
    for (unsigned cell = 0; cell < CCpu::kStackCells; ++cell) {
        stack[chip.StackCell(cell)] = true;
    }
    const int stackMax = chip.Model().StackCellMax();
    return CheckCells("MEMS", "banked RAM cell", s.bankedRam, model,
                      [&](std::size_t i) { return stack[i] ? stackMax : kByteMax; });
}

SnapshotProblem CheckTimers(const ChipSnapshot& s, const ChipModel& m) {
    for (std::size_t n = 0; n < s.timers.size(); ++n) {
        // Each counter in s.timers is checked against the longest period of its timer on this
        // model.
        const std::uint32_t most = m.Map().timers[n].MaxCount();
        if (s.timers[n].counter > most) {
            return {SnapshotError::BadValue, Section("UNIT") + "timer " + std::to_string(n) +
                                                 " counter " + std::to_string(s.timers[n].counter) +
                                                 " above its longest period " +
                                                 std::to_string(most)};
        }
    }
    return {};
}

SnapshotProblem CheckKeys(const ChipSnapshot& s, const ChipModel& m, int keyLimit,
                          const std::string& model) {
    std::vector<KeyEntry> pressed;
    for (const CPoint& k : s.keys.keys) {
        // ReadKeys has bounded both halves of each packed pin, so the shift and mask split it
        // back; 0x0305 becomes pin 3.5.
        pressed.push_back({k.x >> 8, k.x & 0xFF, k.y >> 8, k.y & 0xFF});
    }
    if (SnapshotProblem p = CheckKeyList("keys pressed", std::move(pressed), m, keyLimit, model);
        p) {
        return p;
    }
    std::vector<KeyEntry> released;
    for (const auto& [regA, lineA, regB, lineB] : s.keys.releases) {
        released.push_back({regA, lineA, regB, lineB});
    }
    // Releases are checked by the same rules but as a separate list. Nothing here compares the two
    // lists, so a key may be both pressed and posted for release.
    return CheckKeyList("releases posted", std::move(released), m, keyLimit, model);
}

} // namespace

SnapshotProblem CheckSnapshotLimits(const ChipSnapshot& s, const CCpu& chip, int keyLimit) {
    const ChipModel& m = chip.Model();
    // Messages name the model, or say "this model" when the chip has no name.
    const std::string model = chip.modelName.empty() ? "this model" : chip.modelName;
    if (SnapshotProblem p = CheckExecution(s, m); p) {
        return p;
    }
    if (SnapshotProblem p = CheckRegisters(s, m, model); p) {
        return p;
    }
    if (SnapshotProblem p = CheckMemories(s, chip, model); p) {
        return p;
    }
    if (SnapshotProblem p = CheckTimers(s, m); p) {
        return p;
    }
    // The only check that uses keyLimit.
    return CheckKeys(s, m, keyLimit, model);
}

} // namespace tq580
