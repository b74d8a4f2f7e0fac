// Runs short programs on a chip: a source is assembled for the chip's family and model, its words
// go where the core fetches them, and the core executes a given number of instructions. Tests
// name registers, flags and data cells the way a program listing does.
#pragma once

#include "asm/Assembler.h"
#include "core/CCpu.h"
#include "model/ChipModels.h"
#include "model/RegisterNames.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::test {

// The family-3 models that execute instructions.
inline constexpr const char* kExecutingModels[] = {"RK7040", "RK7021", "RK7030", "RK7050"};

// A place a test sets or checks, and its value. `where` is one of:
// - a register name of the model: "ACC", "FSR1", "SYSCON", ...
// - a STATUS flag: "C", "DC", "Z", "OV", "LE", "GE"
// - "PC", and "cycles" for the machine cycles of the instruction executed last
// - a data address as a number, "0x60": the cell it reaches, read and written without any
//   pointer step (below the SFR count it is the register itself)
// - a banked cell as "bank:address", "2:0x90" (address 0x80 to 0xFF)
struct Value {
    const char* where;
    int value;
};

class ProgramChip {
public:
    explicit ProgramChip(std::string model, int banks = 16, int family = kFamily3)
        : model_(std::move(model)), family_(family) {
        cpu = std::make_unique<CCpu>(); // program memory and banked RAM: too big for the stack
        cpu->SelectModel(banks, 1, family_, model_, 0, 0, 0);
        cpu->haltPause = nullptr; // HALT into the stop state must not sleep
    }

    const std::string& Model() const { return model_; }

    // Assembles `source` for the model. Every word goes to its address masked with the model's
    // program word mask, where the fetch finds it (a smaller chip sees high addresses
    // mirrored). The program counter goes to the label `start`, or to the first word when there
    // is none. On assembler errors the test fails with them and nothing is loaded.
    bool Load(std::string_view source) {
        AssembleOptions options;
        options.model = model_;
        options.family = family_;
        result_ = Assemble(source, options);
        if (!result_.Ok()) {
            std::string text;
            for (const AsmError& e : result_.errors) {
                text += e.ToString() + "\n";
            }
            ADD_FAILURE() << "assembling for " << model_ << ":\n" << text << "source:\n" << source;
            return false;
        }
        const std::uint32_t mask = cpu->Model().programMask;
        bool first = true;
        for (const ListingLine& line : result_.listing) {
            if (!line.address || line.words.empty()) {
                continue;
            }
            for (std::size_t i = 0; i < line.words.size(); ++i) {
                const std::uint32_t at = (*line.address + static_cast<std::uint32_t>(i)) & mask;
                cpu->WriteProgram(std::span<const std::uint16_t>(&line.words[i], 1), at);
            }
            if (first) {
                cpu->SetPC(*line.address);
                first = false;
            }
        }
        if (const auto start = result_.symbols.find("start"); start != result_.symbols.end()) {
            cpu->SetPC(static_cast<std::uint32_t>(start->second));
        }
        return true;
    }

    // Address of a label or value of a constant of the loaded source.
    std::uint32_t Symbol(const std::string& name) const {
        const auto it = result_.symbols.find(name);
        if (it == result_.symbols.end()) {
            ADD_FAILURE() << "no symbol " << name;
            return 0;
        }
        return static_cast<std::uint32_t>(it->second);
    }

    int Step() { return family_ == kFamily1 ? cpu->ExecuteFamily1() : cpu->ExecuteFamily3(); }

    // Executes n instructions; the executor's result for each.
    std::vector<int> Run(int n) {
        std::vector<int> results;
        results.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            results.push_back(Step());
        }
        return results;
    }

    // Executes n instructions, failing the test when one is reported illegal.
    void RunLegal(int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t pc = cpu->GetPC();
            ASSERT_EQ(Step(), 0) << "instruction " << i << " at PC 0x" << std::hex << pc;
        }
    }

    int Get(std::string_view where) const {
        const Place p = Resolve(where);
        switch (p.kind) {
        case Place::Register:
            return cpu->sfr.ReadReg(p.index);
        case Place::Flag:
            return cpu->sfr.GetStatusBit(static_cast<int>(p.index));
        case Place::ProgramCounter:
            return static_cast<int>(cpu->GetPC());
        case Place::Cycles:
            return cpu->instrCycles;
        case Place::Data:
            return cpu->PeekData(p.index);
        case Place::Banked:
            return cpu->bankedRam[p.index] & 0xFF;
        case Place::Unknown:
            break;
        }
        return -1;
    }

    void Set(std::string_view where, int v) {
        const Place p = Resolve(where);
        switch (p.kind) {
        case Place::Register:
            cpu->sfr.WriteReg(p.index, v);
            return;
        case Place::Flag:
            cpu->sfr.SetStatusBit(static_cast<int>(p.index), v);
            return;
        case Place::ProgramCounter:
            cpu->SetPC(static_cast<std::uint32_t>(v));
            return;
        case Place::Cycles:
            cpu->instrCycles = v;
            return;
        case Place::Data:
            cpu->WriteData(p.index, v); // a RAM cell: no side effect
            return;
        case Place::Banked:
            cpu->bankedRam[p.index] = v;
            return;
        case Place::Unknown:
            return;
        }
    }

    void SetAll(const std::vector<Value>& values) {
        for (const Value& v : values) {
            Set(v.where, v.value);
        }
    }

    void ExpectAll(const std::vector<Value>& values) const {
        for (const Value& v : values) {
            EXPECT_EQ(Get(v.where), v.value) << v.where << " on " << model_ << " (0x" << std::hex
                                             << Get(v.where) << " vs 0x" << v.value << ")";
        }
    }

    std::unique_ptr<CCpu> cpu;

private:
    struct Place {
        enum Kind { Unknown, Register, Flag, ProgramCounter, Cycles, Data, Banked } kind = Unknown;
        unsigned index = 0;
    };

    static int Number(std::string_view text) {
        const std::string s(text);
        char* end = nullptr;
        const long v = std::strtol(s.c_str(), &end, 0);
        return end != nullptr && *end == '\0' && !s.empty() ? static_cast<int>(v) : -1;
    }

    Place Resolve(std::string_view where) const {
        static constexpr std::string_view kFlags[] = {"C", "DC", "Z", "OV", "LE", "GE"};
        for (unsigned bit = 0; bit < std::size(kFlags); ++bit) {
            if (where == kFlags[bit]) {
                return {Place::Flag, bit};
            }
        }
        if (where == "PC") {
            return {Place::ProgramCounter, 0};
        }
        if (where == "cycles") {
            return {Place::Cycles, 0};
        }
        if (const std::size_t colon = where.find(':'); colon != std::string_view::npos) {
            const int bank = Number(where.substr(0, colon));
            const int address = Number(where.substr(colon + 1));
            if (bank >= 0 && address >= 0x80 && address <= 0xFF) {
                return {Place::Banked, static_cast<unsigned>(bank) * CCpu::kBankCells +
                                           static_cast<unsigned>(address - 0x80)};
            }
        } else if (const int address = Number(where); address >= 0 && address <= 0xFF) {
            return {address < cpu->sfrCount ? Place::Register : Place::Data,
                    static_cast<unsigned>(address)};
        }
        for (const RegisterName& n : RegisterNames(cpu->Map())) {
            if (n.name == where) {
                return {Place::Register, n.reg};
            }
        }
        ADD_FAILURE() << "no place named " << where << " on " << model_;
        return {};
    }

    std::string model_;
    int family_;
    AssembleResult result_;
};

// One row of an instruction table: a few lines of assembly, the state before, the number of
// instructions to run and the state after.
struct ProgramCase {
    const char* name;
    const char* source;
    std::vector<Value> before;
    std::vector<Value> after;
    int steps = 1;
};

// Runs one row on a fresh chip of `model`. `setup` is applied before the row's own state and
// `check` is expected after it, for what a whole table shares.
inline void RunCase(const std::string& model, const ProgramCase& c,
                    const std::vector<Value>& setup = {}, const std::vector<Value>& check = {}) {
    SCOPED_TRACE(std::string(c.name) + " on " + model);
    ProgramChip chip(model);
    if (!chip.Load(c.source)) {
        return;
    }
    chip.SetAll(setup);
    chip.SetAll(c.before);
    chip.RunLegal(c.steps);
    chip.ExpectAll(check);
    chip.ExpectAll(c.after);
}

// Prints a model name as a test name suffix.
struct ModelName {
    std::string operator()(const ::testing::TestParamInfo<const char*>& info) const {
        return info.param;
    }
};

} // namespace tq580::test
