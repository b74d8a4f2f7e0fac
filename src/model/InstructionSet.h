// The instruction set, described once as data.
//
// Each row gives a mnemonic, its operand form, the first word of its encoding range, its length
// and cycle count, how it moves the program counter on, and the core families that have it. The
// executor's decoder and dispatcher, the assembler and the disassembler all read this one table,
// so they cannot disagree: the executor takes an instruction's length and cycles from its row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tq580 {

enum class Op : std::uint8_t {
    Illegal,
    // Special words, returns and long jumps.
    NOP,
    SETSB,
    HALT,
    RET,
    RETI,
    LJMP,
    LCALL,
    // Register instructions.
    RRD,
    ORA,
    ORF,
    ANDA,
    ANDF,
    XORA,
    XORF,
    COMA,
    COMF,
    RRCA,
    RRCF,
    RLCA,
    RLCF,
    SWAPA,
    SWAPF,
    ADDA,
    ADDF,
    ADCA,
    ADCF,
    DADCA,
    DADCF,
    SUBA,
    SUBF,
    SBCA,
    SBCF,
    DSBCA,
    DSBCF,
    INCA,
    INCF,
    DECA,
    DECF,
    MOVA,
    STA,
    SRCA,
    SLCA,
    CLR,
    TST,
    STLN,
    REP,
    STHN,
    LDLN,
    LDHN,
    // Table reads.
    TBRD,
    TBRDI,
    TBRDD,
    TBRDA,
    // Literal instructions.
    LDTPL,
    LDTPH,
    LDTPU,
    LDBSR,
    ORL,
    ANDL,
    XORL,
    ADDL,
    ADCL,
    SUBL,
    SBCL,
    LDL,
    // Nibble and exchange instructions.
    RLD,
    XLN,
    XHN,
    XCH,
    // Conditional branches.
    JGEL,
    JLEL,
    JEQL,
    DJNZA,
    DJNZF,
    JGE,
    JLE,
    JEQ,
    JBC,
    JBS,
    // Bit instructions.
    BCLR,
    BSET,
    BTGL,
    // Calls, jumps and long moves.
    SCALL,
    MOVFR,
    MOVRF,
    JMP,
    CALL,
    // Second family only.
    MUL,
    MULL,
    IJNZA,
    IJNZF,
    Count
};

// How an instruction's operands are encoded. w is the first word, w2 the second.
enum class Operands : std::uint8_t {
    None,           // the whole word
    Register,       // f = w & 0xFF
    Literal,        // k = w & 0xFF
    RegisterBranch, // f = w & 0xFF, branch target in w2
    LiteralBranch,  // k = w & 0xFF, branch target in w2
    Bit,            // f = w & 0xFF, b = (w >> 8) & 7
    BitBranch,      // f, b, branch target in w2
    LongMove,       // f = w & 0xFF, low address r = (w >> 8) & 0x1F
    LongTarget,     // 20-bit target: bits 16..19 in w & 0x0F, bits 0..15 in w2
    ShortTarget,    // target = w & 0x0FFF
    PageTarget,     // target = w & 0x1FFF within the current 8 K-word page
};

// Number of consecutive words an encoding of this form covers, starting at its base word.
constexpr std::uint32_t EncodingSpan(Operands form) {
    switch (form) {
    case Operands::None:
        return 1;
    case Operands::Register:
    case Operands::Literal:
    case Operands::RegisterBranch:
    case Operands::LiteralBranch:
        return 0x100;
    case Operands::Bit:
    case Operands::BitBranch:
        return 0x800;
    case Operands::LongMove:
    case Operands::PageTarget:
        return 0x2000;
    case Operands::LongTarget:
        return 0x10;
    case Operands::ShortTarget:
        return 0x1000;
    }
    return 1;
}

// How an instruction moves the program counter on. The dispatcher does the row's part before the
// handler runs, so a handler that reads PCL, PCH or PCU through the data space sees the program
// counter of the next instruction.
enum class Flow : std::uint8_t {
    // The dispatcher advances by the row's words (AdvancePC, with the repeat rule); the handler
    // leaves the program counter alone.
    Sequential,
    // Advanced like Sequential, over the target word too; the handler then may set the target,
    // computed from the advanced program counter.
    Branch,
    // The program counter is not advanced, so a running repetition is neither consumed nor
    // cleared; the handler sets the target from the instruction's own address.
    Jump,
    // A Jump that first pushes the address after the instruction (its address + the row's words).
    Call,
};

inline constexpr std::uint8_t kInFamily3 = 1;
inline constexpr std::uint8_t kInFamily1 = 2;
inline constexpr std::uint8_t kInBoth = kInFamily3 | kInFamily1;

struct InstructionDef {
    std::string_view mnemonic;
    Op op;
    Operands operands;
    std::uint16_t base; // first word of the encoding range
    std::uint8_t words;
    std::uint8_t cycles;
    Flow flow;
    std::uint8_t families;

    constexpr bool InFamily(int family) const {
        return (families & (family == 1 ? kInFamily1 : kInFamily3)) != 0;
    }
};

// Every instruction of both core families.
std::span<const InstructionDef> InstructionTable();

// The row of an operation in a family (nullptr for Op::Illegal or an operation the family lacks).
const InstructionDef* FindInstruction(Op op, int family);

// The row with this mnemonic (exact, upper case) in a family, or nullptr.
const InstructionDef* FindInstruction(std::string_view mnemonic, int family);

// The most machine cycles any instruction of either family takes.
int MaxInstructionCycles();

// The most words of a call of either family: a call pushes its address plus these.
int MaxCallWords();

// Word → operation for a core family (3, or 1 for the second family); built once.
const std::array<Op, 0x10000>& DecodeTable(int family);

} // namespace tq580
