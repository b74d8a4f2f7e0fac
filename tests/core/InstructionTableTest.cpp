// Every row of the instruction table, executed once on each core family that has it: the
// program counter moves on by the instruction's length (or goes to its target, for jumps,
// calls, returns and taken branches) and the instruction takes its cycles. The expected length
// and cycles are the chip's documented timing, written here independently of the table, so a
// wrong row fails as surely as an executor that ignores its row.

#include "core/ChipFixture.h"
#include "model/InstructionSet.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace tq580::test {
namespace {

constexpr std::uint32_t kAt = 0x0400;       // where the instruction sits
constexpr unsigned kCell = 0x60;            // a RAM cell on both families: the register operand
constexpr std::uint16_t kBranchTo = 0x0123; // second word of the conditional branches

// The documented timing: a second word for the forms with a branch or long target; two cycles
// for two-word instructions and for the table reads, one for everything else.
std::uint32_t DocumentedWords(Operands form) {
    switch (form) {
    case Operands::RegisterBranch:
    case Operands::LiteralBranch:
    case Operands::BitBranch:
    case Operands::LongTarget:
        return 2;
    default:
        return 1;
    }
}

int DocumentedCycles(const InstructionDef& def) {
    const bool tableRead =
        def.op == Op::TBRD || def.op == Op::TBRDI || def.op == Op::TBRDD || def.op == Op::TBRDA;
    return tableRead ? 2 : static_cast<int>(DocumentedWords(def.operands));
}

// The operand (a literal, or the value of the cell) with which a conditional branch falls
// through, and one with which it branches; ACC is kBranchAcc.
constexpr int kBranchAcc = 0x20;
struct BranchOperands {
    Op op;
    int fallThrough;
    int branch;
};
constexpr BranchOperands kBranchOperands[] = {
    {Op::JGEL, 0x30, 0x10},  {Op::JGE, 0x30, 0x10},   {Op::JLEL, 0x10, 0x30},
    {Op::JLE, 0x10, 0x30},   {Op::JEQL, 0x21, 0x20},  {Op::JEQ, 0x21, 0x20},
    {Op::JBC, 0x01, 0x00},   {Op::JBS, 0x00, 0x01},   {Op::DJNZA, 0x01, 0x05},
    {Op::DJNZF, 0x01, 0x05}, {Op::IJNZA, 0xFF, 0x05}, {Op::IJNZF, 0xFF, 0x05},
};

int BranchOperand(Op op, bool taken) {
    for (const BranchOperands& b : kBranchOperands) {
        if (b.op == op) {
            return taken ? b.branch : b.fallThrough;
        }
    }
    ADD_FAILURE() << "no operands for a branch";
    return 0;
}

// One instruction of a row at kAt, with its operands and the state they need.
class RowRun {
public:
    RowRun(const ChipModel& model, const InstructionDef& def) : def_(def), cpu_(MakeChip(model)) {
        cpu_->haltPause = nullptr;
        cpu_->instrCycles = 0; // so that the instruction's own count shows
    }

    CCpu& Cpu() { return *cpu_; }

    // Places the instruction; `operand` is the literal, or the value of the register operand.
    void Place(int operand) {
        std::uint16_t w = def_.base;
        std::uint16_t w2 = kBranchTo;
        switch (def_.operands) {
        case Operands::None:
            break;
        case Operands::Literal:
        case Operands::LiteralBranch:
            w = static_cast<std::uint16_t>(w | operand);
            break;
        case Operands::Register:
        case Operands::RegisterBranch:
        case Operands::Bit: // bit 0
        case Operands::BitBranch:
            w = static_cast<std::uint16_t>(w | kCell);
            break;
        case Operands::LongMove: // between the cell and ACC
            w = static_cast<std::uint16_t>(w | (unsigned{cpu_->Map().acc} << 8) | kCell);
            break;
        case Operands::LongTarget:
            w2 = 0x0345;
            break;
        case Operands::ShortTarget:
            w = static_cast<std::uint16_t>(w | 0x0123);
            break;
        case Operands::PageTarget:
            w = static_cast<std::uint16_t>(w | 0x0567);
            break;
        }
        const std::uint16_t words[] = {w, w2};
        cpu_->WriteProgram(words, kAt);
        cpu_->SetPC(kAt);
        cpu_->sfr.SetAcc(kBranchAcc);
        cpu_->WriteData(kCell, operand);
    }

    int Execute() {
        return cpu_->family == kFamily1 ? cpu_->ExecuteFamily1() : cpu_->ExecuteFamily3();
    }

    // Where a jump, call or return goes from kAt.
    std::uint32_t JumpTarget() const {
        switch (def_.operands) {
        case Operands::LongTarget:
            return 0x0345;
        case Operands::ShortTarget:
            return 0x0123;
        case Operands::PageTarget:
            return (kAt & ~0x1FFFu) + 0x0567;
        default:
            return kReturnTo; // a return pops it
        }
    }

    static constexpr std::uint32_t kReturnTo = 0x0234;

private:
    const InstructionDef& def_;
    std::unique_ptr<CCpu> cpu_;
};

class InstructionRows : public ::testing::TestWithParam<ChipModel> {};

std::string RowName(const InstructionDef& def) {
    return std::string(def.mnemonic);
}

TEST_P(InstructionRows, EveryRowStatesTheDocumentedLengthAndCycles) {
    const int family = GetParam().family;
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(family)) {
            continue;
        }
        EXPECT_EQ(def.words, DocumentedWords(def.operands)) << RowName(def);
        EXPECT_EQ(def.cycles, DocumentedCycles(def)) << RowName(def);
    }
}

// Sequential rows and branches that fall through end at the next instruction.
TEST_P(InstructionRows, InstructionsInSequenceMoveOnByTheirLength) {
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(GetParam().family) ||
            (def.flow != Flow::Sequential && def.flow != Flow::Branch)) {
            continue;
        }
        SCOPED_TRACE(RowName(def));
        RowRun run(GetParam(), def);
        run.Place(def.flow == Flow::Branch ? BranchOperand(def.op, false) : 0x05);
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.Cpu().GetPC(), kAt + DocumentedWords(def.operands));
        EXPECT_EQ(run.Cpu().instrCycles, DocumentedCycles(def));
    }
}

// A taken branch goes to its target in the 64 K-word half of the next instruction, in the
// same cycles as when it falls through.
TEST_P(InstructionRows, TakenBranchesGoToTheTargetInTheSameCycles) {
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(GetParam().family) || def.flow != Flow::Branch) {
            continue;
        }
        SCOPED_TRACE(RowName(def));
        RowRun run(GetParam(), def);
        run.Place(BranchOperand(def.op, true));
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(run.Cpu().GetPC(), ((kAt + 2) & 0x10000u) + kBranchTo);
        EXPECT_EQ(run.Cpu().instrCycles, DocumentedCycles(def));
    }
}

// Jumps, calls and returns go to their target without touching a running repetition; a call
// pushes the address after itself.
TEST_P(InstructionRows, JumpsCallsAndReturnsGoToTheirTarget) {
    for (const InstructionDef& def : InstructionTable()) {
        if (!def.InFamily(GetParam().family) ||
            (def.flow != Flow::Jump && def.flow != Flow::Call)) {
            continue;
        }
        SCOPED_TRACE(RowName(def));
        RowRun run(GetParam(), def);
        run.Place(0);
        CCpu& cpu = run.Cpu();
        cpu.Push(RowRun::kReturnTo);
        const int sp = cpu.sfr.GetSP();
        cpu.repeatCount = 3;
        cpu.repeatStart = 0x0999;
        ASSERT_EQ(run.Execute(), 0);
        EXPECT_EQ(cpu.GetPC(), run.JumpTarget());
        EXPECT_EQ(cpu.instrCycles, DocumentedCycles(def));
        EXPECT_EQ(cpu.repeatCount, 3);
        EXPECT_EQ(cpu.repeatStart, 0x0999);
        if (def.flow == Flow::Call) {
            EXPECT_EQ(cpu.Pop(), kAt + DocumentedWords(def.operands));
            EXPECT_EQ(cpu.sfr.GetSP(), sp);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothFamilies, InstructionRows, ::testing::Values(kRK7030, kFamily1Chip),
                         [](const ::testing::TestParamInfo<ChipModel>& p) {
                             return p.param.family == kFamily1 ? std::string("Family1")
                                                               : std::string("Family3");
                         });

} // namespace
} // namespace tq580::test
