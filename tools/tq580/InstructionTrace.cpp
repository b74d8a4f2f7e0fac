/*
 * Writes one trace line for each pass in which an instruction ran, by comparing the chip after the
 * pass with what BeforePass copied. A line holds the pass number right-aligned in ten columns, the
 * instruction at the program counter noted before the pass, padded so ACC, STATUS and SP start in
 * one column, then each other register whose value changed. A pass that ended on an invalid
 * instruction gets a line even without a cycle change, with a closing note instead of register
 * values. Instruction texts are cached per address and register names per cell.
 */
#include "InstructionTrace.h"

#include "asm/Disassembler.h"
#include "model/RegisterNames.h"

#include <algorithm>
#include <charconv>

namespace tq580::tool {
namespace {

// Column where ACC starts: the widest address, words and instruction fit before it.
constexpr std::size_t kStateColumn = 46;

void AppendHex2(std::string& out, int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto v = static_cast<unsigned>(value);
    // Larger values get as many digits as they need, with no padding: 0x1A3 prints as "1A3", while
    // 5 prints as "05".
    if (v > 0xFF) { // a cell may hold more than a byte (the upper stack cell)
        char text[12];
        const auto end = std::to_chars(text, text + sizeof text, v, 16).ptr;
        // to_chars writes lowercase letters; only letters are at or above 'a', so digits are left
        // as they are.
        std::transform(text, end, text, [](char c) { return c >= 'a' ? c - 'a' + 'A' : c; });
        out.append(text, end);
        return;
    }
    out += kDigits[v >> 4];
    out += kDigits[v & 0xF];
}

// Registers the line shows anyway (the address, ACC, STATUS and SP) are left out of the list of
// changed ones.
bool ShownSeparately(const RegisterMap& m, unsigned r) {
    return r == m.pcl || r == m.pch || r == m.pcu || r == m.acc || r == m.status || r == m.sp;
}

} // namespace

void InstructionTrace::BeforePass(const CEmuEngine& engine) {
    const CCpu& cpu = engine.Chip();
    pc_ = cpu.GetPC();
    totalCycles_ = cpu.totalCycles;
    for (std::size_t r = 0; r < regs_.size(); ++r) {
        regs_[r] = cpu.sfr.regs[r];
    }
    for (std::size_t w = 0; w < windowRegs_.size(); ++w) {
        windowRegs_[w] = cpu.sfr.windowRegs[w];
    }
}

void InstructionTrace::AfterPass(const CEmuEngine& engine, std::uint64_t pass, bool invalid) {
    const CCpu& cpu = engine.Chip();
    if (!invalid && cpu.totalCycles == totalCycles_) {
        return; // an idle tick, a stop-state pass or a restart: no instruction ran
    }
    char head[24];
    const auto digits = std::to_chars(head, head + sizeof head, pass).ptr - head;
    // Pass 1234 has four digits and gets six spaces before it; a number of ten or more digits gets
    // none.
    line_.assign(static_cast<std::size_t>(std::max<std::ptrdiff_t>(10 - digits, 0)), ' ');
    line_.append(head, static_cast<std::size_t>(digits));
    line_ += "  ";
    // pc_ is the program counter from before the pass, which is where the instruction that ran was
    // read.
    line_ += InstructionText(cpu, pc_);
    if (invalid) {
        line_ += "  invalid instruction: the run ends\n";
        out_ << line_;
        return;
    }
    line_ += "  ACC=";
    AppendHex2(line_, cpu.sfr.GetAcc());
    line_ += " STATUS=";
    AppendHex2(line_, cpu.sfr.ReadReg(cpu.Map().status));
    line_ += " SP=";
    AppendHex2(line_, cpu.sfr.GetSP());
    WriteChangedRegisters(cpu);
    line_ += '\n';
    out_ << line_;
}

const std::string& InstructionTrace::InstructionText(const CCpu& cpu, std::uint32_t pc) {
    auto [at, added] = instructions_.try_emplace(pc);
    if (added) {
        // Two words are read since an instruction may take two, and the address is passed as
        // origin so page jumps and branches show their targets; only the first line produced is
        // used.
        const std::uint16_t words[2] = {cpu.ReadProgramWord(pc), cpu.ReadProgramWord(pc + 1)};
        const std::vector<DisasmLine> lines = Disassemble(words, cpu.family, cpu.modelName, pc);
        at->second = lines.empty() ? std::string() : FormatDisasmLine(lines.front());
        // Shorter texts are padded to kStateColumn so the register values line up; longer ones are
        // kept whole.
        at->second.resize(std::max(at->second.size(), kStateColumn), ' ');
    }
    return at->second;
}

const std::string& InstructionTrace::RegisterName(const CCpu& cpu, unsigned r) {
    std::string& name = names_[r];
    // An empty entry means not yet worked out; a cell with no known name is shown by number, such
    // as "0x2A".
    if (name.empty()) {
        const std::string_view known = RegisterNameOf(cpu.Map(), static_cast<std::uint8_t>(r));
        if (known.empty()) {
            name = "0x";
            AppendHex2(name, static_cast<int>(r));
        } else {
            name = known;
        }
    }
    return name;
}

void InstructionTrace::WriteChangedRegisters(const CCpu& cpu) {
    const RegisterMap& m = cpu.Map();
    // The first changed register is set off by two spaces from SP, each later one by one space.
    const char* separator = "  ";
    const auto add = [&](std::string_view prefix, unsigned r, int value) {
        line_ += separator;
        line_ += prefix;
        line_ += RegisterName(cpu, r);
        line_ += '=';
        AppendHex2(line_, value);
        separator = " ";
    };
    // The loop stops at whichever is smaller, the model's register count or the copied cells.
    for (unsigned r = 0; r < m.regCount && r < regs_.size(); ++r) {
        const int now = cpu.sfr.regs[r];
        if (now != regs_[r] && !ShownSeparately(m, r)) {
            add("", r, now);
        }
    }
    // Model 0's second copy of registers 37..63.
    if (cpu.Map().window.Exists()) {
        for (unsigned w = 0; w < windowRegs_.size(); ++w) {
            const int now = cpu.sfr.windowRegs[w];
            if (now != windowRegs_[w]) {
                // Window cells are named as the register numbers from kWindowBase up, with a
                // "window." prefix so they differ from the main cells.
                add("window.", CSFRRam::kWindowBase + w, now);
            }
        }
    }
}

} // namespace tq580::tool
