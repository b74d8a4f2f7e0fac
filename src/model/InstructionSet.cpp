/*
 * Every instruction is described once in a table giving its mnemonic, operation, operand form,
 * base encoding, words, cycles, control flow and families, and everything else is derived from
 * that table. BuildDecodeTable spreads each row over its encoding range into a 65536-entry map
 * from word to operation, one per core family. DecodeTable builds these maps once and hands them
 * out by reference. The lookups by operation or by mnemonic return pointers into the same table,
 * and the two maxima scan it for the slowest instruction and the longest call. Rows that share a
 * base, such as STLN and MUL at 0x2600 or RLD and MULL at 0x4F00, are separated only by their
 * family marks.
 */
#include "model/InstructionSet.h"

#include <algorithm>

namespace tq580 {
namespace {

using O = Operands;
using F = Flow;

// clang-format off
constexpr InstructionDef kTable[] = {
    // mnemonic op       operands           base    words, cycles, flow          families
    {"NOP",   Op::NOP,   O::None,           0x0000, 1, 1, F::Sequential,  kInBoth},
    {"SETSB", Op::SETSB, O::None,           0x0001, 1, 1, F::Sequential,  kInBoth},
    {"HALT",  Op::HALT,  O::None,           0x0002, 1, 1, F::Sequential,  kInBoth},
    {"LJMP",  Op::LJMP,  O::LongTarget,     0x0020, 2, 2, F::Jump,        kInBoth},
    {"LCALL", Op::LCALL, O::LongTarget,     0x0030, 2, 2, F::Call,        kInBoth},
    {"RET",   Op::RET,   O::None,           0x2BFE, 1, 1, F::Jump,        kInBoth},
    {"RETI",  Op::RETI,  O::None,           0x2BFF, 1, 1, F::Jump,        kInBoth},

    {"RRD",   Op::RRD,   O::Register,       0x0100, 1, 1, F::Sequential,  kInFamily3},
    {"ORA",   Op::ORA,   O::Register,       0x0200, 1, 1, F::Sequential,  kInBoth},
    {"ORF",   Op::ORF,   O::Register,       0x0300, 1, 1, F::Sequential,  kInBoth},
    {"ANDA",  Op::ANDA,  O::Register,       0x0400, 1, 1, F::Sequential,  kInBoth},
    {"ANDF",  Op::ANDF,  O::Register,       0x0500, 1, 1, F::Sequential,  kInBoth},
    {"XORA",  Op::XORA,  O::Register,       0x0600, 1, 1, F::Sequential,  kInBoth},
    {"XORF",  Op::XORF,  O::Register,       0x0700, 1, 1, F::Sequential,  kInBoth},
    {"COMA",  Op::COMA,  O::Register,       0x0800, 1, 1, F::Sequential,  kInBoth},
    {"COMF",  Op::COMF,  O::Register,       0x0900, 1, 1, F::Sequential,  kInBoth},
    {"RRCA",  Op::RRCA,  O::Register,       0x0A00, 1, 1, F::Sequential,  kInBoth},
    {"RRCF",  Op::RRCF,  O::Register,       0x0B00, 1, 1, F::Sequential,  kInBoth},
    {"RLCA",  Op::RLCA,  O::Register,       0x0C00, 1, 1, F::Sequential,  kInBoth},
    {"RLCF",  Op::RLCF,  O::Register,       0x0D00, 1, 1, F::Sequential,  kInBoth},
    {"SWAPA", Op::SWAPA, O::Register,       0x0E00, 1, 1, F::Sequential,  kInBoth},
    {"SWAPF", Op::SWAPF, O::Register,       0x0F00, 1, 1, F::Sequential,  kInBoth},
    {"ADDA",  Op::ADDA,  O::Register,       0x1000, 1, 1, F::Sequential,  kInBoth},
    {"ADDF",  Op::ADDF,  O::Register,       0x1100, 1, 1, F::Sequential,  kInBoth},
    {"ADCA",  Op::ADCA,  O::Register,       0x1200, 1, 1, F::Sequential,  kInBoth},
    {"ADCF",  Op::ADCF,  O::Register,       0x1300, 1, 1, F::Sequential,  kInBoth},
    {"DADCA", Op::DADCA, O::Register,       0x1400, 1, 1, F::Sequential,  kInBoth},
    {"DADCF", Op::DADCF, O::Register,       0x1500, 1, 1, F::Sequential,  kInBoth},
    {"SUBA",  Op::SUBA,  O::Register,       0x1600, 1, 1, F::Sequential,  kInBoth},
    {"SUBF",  Op::SUBF,  O::Register,       0x1700, 1, 1, F::Sequential,  kInBoth},
    {"SBCA",  Op::SBCA,  O::Register,       0x1800, 1, 1, F::Sequential,  kInBoth},
    {"SBCF",  Op::SBCF,  O::Register,       0x1900, 1, 1, F::Sequential,  kInBoth},
    {"DSBCA", Op::DSBCA, O::Register,       0x1A00, 1, 1, F::Sequential,  kInBoth},
    {"DSBCF", Op::DSBCF, O::Register,       0x1B00, 1, 1, F::Sequential,  kInBoth},
    {"INCA",  Op::INCA,  O::Register,       0x1C00, 1, 1, F::Sequential,  kInBoth},
    {"INCF",  Op::INCF,  O::Register,       0x1D00, 1, 1, F::Sequential,  kInBoth},
    {"DECA",  Op::DECA,  O::Register,       0x1E00, 1, 1, F::Sequential,  kInBoth},
    {"DECF",  Op::DECF,  O::Register,       0x1F00, 1, 1, F::Sequential,  kInBoth},
    {"MOVA",  Op::MOVA,  O::Register,       0x2000, 1, 1, F::Sequential,  kInBoth},
    {"STA",   Op::STA,   O::Register,       0x2100, 1, 1, F::Sequential,  kInBoth},
    {"SRCA",  Op::SRCA,  O::Register,       0x2200, 1, 1, F::Sequential,  kInBoth},
    {"SLCA",  Op::SLCA,  O::Register,       0x2300, 1, 1, F::Sequential,  kInBoth},
    {"CLR",   Op::CLR,   O::Register,       0x2400, 1, 1, F::Sequential,  kInBoth},
    {"TST",   Op::TST,   O::Register,       0x2500, 1, 1, F::Sequential,  kInBoth},
    {"STLN",  Op::STLN,  O::Register,       0x2600, 1, 1, F::Sequential,  kInFamily3},
    {"MUL",   Op::MUL,   O::Register,       0x2600, 1, 1, F::Sequential,  kInFamily1},
    {"REP",   Op::REP,   O::Register,       0x2700, 1, 1, F::Sequential,  kInBoth},
    {"STHN",  Op::STHN,  O::Register,       0x2800, 1, 1, F::Sequential,  kInFamily3},
    {"LDLN",  Op::LDLN,  O::Register,       0x2900, 1, 1, F::Sequential,  kInFamily3},
    {"LDHN",  Op::LDHN,  O::Register,       0x2A00, 1, 1, F::Sequential,  kInFamily3},

    {"TBRD",  Op::TBRD,  O::Register,       0x2C00, 1, 2, F::Sequential,  kInBoth},
    {"TBRDI", Op::TBRDI, O::Register,       0x2D00, 1, 2, F::Sequential,  kInBoth},
    {"TBRDD", Op::TBRDD, O::Register,       0x2E00, 1, 2, F::Sequential,  kInBoth},
    {"TBRDA", Op::TBRDA, O::Register,       0x2F00, 1, 2, F::Sequential,  kInBoth},

    {"LDTPL", Op::LDTPL, O::Literal,        0x4000, 1, 1, F::Sequential,  kInBoth},
    {"LDTPH", Op::LDTPH, O::Literal,        0x4100, 1, 1, F::Sequential,  kInBoth},
    {"LDTPU", Op::LDTPU, O::Literal,        0x4200, 1, 1, F::Sequential,  kInBoth},
    {"LDBSR", Op::LDBSR, O::Literal,        0x4300, 1, 1, F::Sequential,  kInBoth},
    {"ORL",   Op::ORL,   O::Literal,        0x4400, 1, 1, F::Sequential,  kInBoth},
    {"ANDL",  Op::ANDL,  O::Literal,        0x4500, 1, 1, F::Sequential,  kInBoth},
    {"XORL",  Op::XORL,  O::Literal,        0x4600, 1, 1, F::Sequential,  kInBoth},
    {"JGEL",  Op::JGEL,  O::LiteralBranch,  0x4700, 2, 2, F::Branch,      kInBoth},
    {"JLEL",  Op::JLEL,  O::LiteralBranch,  0x4800, 2, 2, F::Branch,      kInBoth},
    {"JEQL",  Op::JEQL,  O::LiteralBranch,  0x4900, 2, 2, F::Branch,      kInBoth},
    {"ADDL",  Op::ADDL,  O::Literal,        0x4A00, 1, 1, F::Sequential,  kInBoth},
    {"ADCL",  Op::ADCL,  O::Literal,        0x4B00, 1, 1, F::Sequential,  kInBoth},
    {"SUBL",  Op::SUBL,  O::Literal,        0x4C00, 1, 1, F::Sequential,  kInBoth},
    {"SBCL",  Op::SBCL,  O::Literal,        0x4D00, 1, 1, F::Sequential,  kInBoth},
    {"LDL",   Op::LDL,   O::Literal,        0x4E00, 1, 1, F::Sequential,  kInBoth},
    {"RLD",   Op::RLD,   O::Register,       0x4F00, 1, 1, F::Sequential,  kInFamily3},
    {"MULL",  Op::MULL,  O::Literal,        0x4F00, 1, 1, F::Sequential,  kInFamily1},

    {"DJNZA", Op::DJNZA, O::RegisterBranch, 0x5000, 2, 2, F::Branch,      kInBoth},
    {"DJNZF", Op::DJNZF, O::RegisterBranch, 0x5100, 2, 2, F::Branch,      kInBoth},
    {"XLN",   Op::XLN,   O::Register,       0x5200, 1, 1, F::Sequential,  kInFamily3},
    {"IJNZA", Op::IJNZA, O::RegisterBranch, 0x5200, 2, 2, F::Branch,      kInFamily1},
    {"XHN",   Op::XHN,   O::Register,       0x5300, 1, 1, F::Sequential,  kInFamily3},
    {"IJNZF", Op::IJNZF, O::RegisterBranch, 0x5300, 2, 2, F::Branch,      kInFamily1},
    {"XCH",   Op::XCH,   O::Register,       0x5400, 1, 1, F::Sequential,  kInFamily3},
    {"JGE",   Op::JGE,   O::RegisterBranch, 0x5500, 2, 2, F::Branch,      kInBoth},
    {"JLE",   Op::JLE,   O::RegisterBranch, 0x5600, 2, 2, F::Branch,      kInBoth},
    {"JEQ",   Op::JEQ,   O::RegisterBranch, 0x5700, 2, 2, F::Branch,      kInBoth},

    {"JBC",   Op::JBC,   O::BitBranch,      0x5800, 2, 2, F::Branch,      kInBoth},
    {"JBS",   Op::JBS,   O::BitBranch,      0x6000, 2, 2, F::Branch,      kInBoth},
    {"BCLR",  Op::BCLR,  O::Bit,            0x6800, 1, 1, F::Sequential,  kInBoth},
    {"BSET",  Op::BSET,  O::Bit,            0x7000, 1, 1, F::Sequential,  kInBoth},
    {"BTGL",  Op::BTGL,  O::Bit,            0x7800, 1, 1, F::Sequential,  kInBoth},

    {"SCALL", Op::SCALL, O::ShortTarget,    0x3000, 1, 1, F::Call,        kInBoth},
    {"MOVFR", Op::MOVFR, O::LongMove,       0x8000, 1, 1, F::Sequential,  kInBoth},
    {"MOVRF", Op::MOVRF, O::LongMove,       0xA000, 1, 1, F::Sequential,  kInBoth},
    {"JMP",   Op::JMP,   O::PageTarget,     0xC000, 1, 1, F::Jump,        kInBoth},
    {"CALL",  Op::CALL,  O::PageTarget,     0xE000, 1, 1, F::Call,        kInBoth},
};
// clang-format on

std::array<Op, 0x10000> BuildDecodeTable(int family) {
    // The table is zeroed and then filled with Illegal, so any word that no row of the family
    // covers decodes as Illegal.
    std::array<Op, 0x10000> table{};
    table.fill(Op::Illegal);
    // Rows are applied in table order, and a later row writes over any earlier one of the same
    // family whose range it overlaps, so the order of kTable decides such overlaps.
    for (const InstructionDef& def : kTable) {
        // A row that fails the family test is skipped. This is how STLN and MUL, both based at
        // 0x2600, each land only in their own family's table.
        if (!def.InFamily(family)) {
            continue;
        }
        // EncodingSpan gives how many consecutive words an operand form takes from the base. Every
        // word in that range maps to the same operation whatever its operand bits.
        const std::uint32_t span = EncodingSpan(def.operands);
        for (std::uint32_t w = def.base; w < def.base + span; ++w) {
            table[w] = def.op;
        }
    }
    // The table is returned by value. DecodeTable keeps the results in statics, so each family's
    // table is built only once.
    return table;
}

} // namespace

// The span views a static constexpr array, so it stays valid for the whole program and lists the
// rows in source order.
std::span<const InstructionDef> InstructionTable() {
    return kTable;
}

// This scans every row of both families. With the rows shown the result is 2, from the TBRD group,
// LJMP, LCALL and the branches.
int MaxInstructionCycles() {
    int most = 0;
    for (const InstructionDef& def : kTable) {
        most = std::max(most, static_cast<int>(def.cycles));
    }
    return most;
}

// Only Call rows count here: LCALL has 2 words, while SCALL and CALL have 1, so the result is 2.
// ChipModel::StackCellMax adds this to the program counter mask. With a mask of 0x1FFFF, (0x1FFFF
// + 2) >> 8 gives 0x200, which lies above that method's floor of 0xFF.
int MaxCallWords() {
    int most = 0;
    for (const InstructionDef& def : kTable) {
        if (def.flow == Flow::Call) {
            most = std::max(most, static_cast<int>(def.words));
        }
    }
    return most;
}

// Returns the first row with this operation that also passes the family test, or nullptr
// otherwise. For example, Op::MUL asked for family 3 gives nullptr.
const InstructionDef* FindInstruction(Op op, int family) {
    for (const InstructionDef& def : kTable) {
        if (def.op == op && def.InFamily(family)) {
            return &def;
        }
    }
    return nullptr;
}

// The mnemonic is compared exactly and case-sensitively, so "nop" finds nothing. STLN asked for
// family 1 also gives nullptr, even though its base word decodes as MUL in that family.
const InstructionDef* FindInstruction(std::string_view mnemonic, int family) {
    for (const InstructionDef& def : kTable) {
        if (def.mnemonic == mnemonic && def.InFamily(family)) {
            return &def;
        }
    }
    return nullptr;
}

// Both tables are function-local statics, so the first call builds both at once and C++ makes that
// initialization happen once even across threads. Later calls only hand out references.
const std::array<Op, 0x10000>& DecodeTable(int family) {
    static const std::array<Op, 0x10000> family3 = BuildDecodeTable(3);
    static const std::array<Op, 0x10000> family1 = BuildDecodeTable(1);
    // Only the literal 1 selects the family-1 table. Every other code, including 3 and codes that
    // match no family, gets the family-3 table.
    return family == 1 ? family1 : family3;
}

} // namespace tq580
