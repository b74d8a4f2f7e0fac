// The --trace output: one line per executed instruction, for debugging firmware.
//
// The trace watches the chip from outside the core: before a pass it notes the program
// counter, the cycle count and a copy of the register cells; after the pass a changed cycle
// count means an instruction ran (every running pass completes exactly one), and the cells that
// differ are the registers the pass changed. Nothing of this runs when no trace is asked for.
#pragma once

#include "engine/CEmuEngine.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>

namespace tq580::tool {

class InstructionTrace {
public:
    explicit InstructionTrace(std::ostream& out) : out_(out) {}

    void BeforePass(const CEmuEngine& engine);
    // `invalid`: the pass ended the run on an invalid instruction word.
    void AfterPass(const CEmuEngine& engine, std::uint64_t pass, bool invalid);

private:
    // Program memory changes only when an image is loaded, and a restart loads the same one, so
    // the text of an address is worked out once.
    const std::string& InstructionText(const CCpu& cpu, std::uint32_t pc);
    const std::string& RegisterName(const CCpu& cpu, unsigned r);
    void WriteChangedRegisters(const CCpu& cpu);

    std::ostream& out_;
    std::uint32_t pc_ = 0;
    std::uint32_t totalCycles_ = 0;
    std::array<int, CSFRRam::kCells> regs_{};
    std::array<int, CSFRRam::kWindowCells> windowRegs_{};
    std::unordered_map<std::uint32_t, std::string> instructions_;
    std::array<std::string, CSFRRam::kCells> names_;
    std::string line_;
};

} // namespace tq580::tool
