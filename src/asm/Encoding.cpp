/*
 * Maps each instruction's operand form to an ordered list of operand slots, range-checks the
 * values, packs them into one or two 16-bit words, and decodes words back into operand values.
 * Encode and DecodeOperands share the Fields struct and the slot order from OperandsOf, so source
 * order (MOVRF's r before f, for instance) is settled in one place. Targets are checked by form:
 * branches against the 64K half of the next instruction, long and short targets against fixed
 * limits, and page targets against the current 8K page.
 */
#include "asm/Encoding.h"

#include "asm/Lexer.h"

namespace tq580::assembly {
namespace {

// The slot names show up in usage strings and range errors.
constexpr OperandSlot kF{OperandKind::Register, "f"};
constexpr OperandSlot kR{OperandKind::LowRegister, "r"};
constexpr OperandSlot kK{OperandKind::Literal, "k"};
constexpr OperandSlot kB{OperandKind::Bit, "b"};
constexpr OperandSlot kTarget{OperandKind::Target, "target"};

// A long target has 20 bits: the top 4 go in the first word and the low 16 in the second.
constexpr std::int64_t kLongTargetMax = 0xFFFFF;
constexpr std::int64_t kShortTargetMax = 0xFFF;
// Bit 16 alone picks which 64K half a branch lands in.
constexpr std::int64_t kHalfMask = 0x10000;
// Clearing the low 13 bits gives the start of the 8K page.
constexpr std::int64_t kPageMask = ~std::int64_t{0x1FFF};

// The operand fields of one instruction, whatever their source order.
struct Fields {
    std::int64_t f = 0, r = 0, k = 0, b = 0, target = 0;

    // Returns a reference, so Encode writes and DecodeOperands reads the field a slot stands for.
    std::int64_t& Of(OperandKind kind) {
        switch (kind) {
        case OperandKind::Register:
            return f;
        case OperandKind::LowRegister:
            return r;
        case OperandKind::Literal:
            return k;
        case OperandKind::Bit:
            return b;
        case OperandKind::Target:
            return target;
        }
        return f;
    }
};

struct Range {
    std::int64_t low, high;
};

Range RangeOf(OperandKind kind) {
    switch (kind) {
    case OperandKind::Register:
        return {0, 255};
    case OperandKind::LowRegister:
        return {0, 31};
    case OperandKind::Literal:
        // Signed and unsigned bytes are both accepted; the value is then masked to 8 bits.
        return {-128, 255};
    case OperandKind::Bit:
        return {0, 7};
    case OperandKind::Target:
        // Targets get no fixed range here; Encode sends them to CheckTarget before RangeOf is
        // called.
        break;
    }
    return {0, 0};
}

// A branch lands at (address after the instruction & 0x10000) + w2.
std::string CheckBranch(std::int64_t target, std::uint32_t address) {
    // For a branch at 0xFFFE the next address is 0x10000, so the half is 0x10000..0x1FFFF and
    // 0xFFF0 cannot be reached. At 0x1FFFF the next address is 0x20001, bit 16 is clear, and the
    // half is 0..0xFFFF.
    const std::int64_t half = (std::int64_t{address} + 2) & kHalfMask;
    if (target >= half && target <= half + 0xFFFF) {
        return {};
    }
    return "branch target " + HexLiteral(target) +
           " is outside the 64K half of the next instruction (" + HexLiteral(half, 5) + ".." +
           HexLiteral(half + 0xFFFF, 5) + ")";
}

std::string CheckTarget(const InstructionDef& def, std::int64_t target, std::uint32_t address) {
    const std::string mnemonic(def.mnemonic);
    switch (def.operands) {
    case Operands::RegisterBranch:
    case Operands::LiteralBranch:
    case Operands::BitBranch:
        return CheckBranch(target, address);
    case Operands::LongTarget:
        if (target < 0 || target > kLongTargetMax) {
            return mnemonic + " target " + HexLiteral(target) + " is not in 0x0..0xFFFFF";
        }
        return {};
    case Operands::ShortTarget:
        if (target < 0) {
            return mnemonic + " target " + HexLiteral(target) + " is negative";
        }
        if (target > kShortTargetMax) {
            return mnemonic + " target " + HexLiteral(target) + " is above 0xFFF";
        }
        return {};
    case Operands::PageTarget:
        // A PAGE jump at 0x2005 reaches 0x2000..0x3FFF, so 0x1FFF or 0x4000 is refused.
        if (target < 0 || (target & kPageMask) != (std::int64_t{address} & kPageMask)) {
            const std::int64_t page = std::int64_t{address} & kPageMask;
            return "jump outside the page: " + mnemonic + " at " + HexLiteral(address, 4) +
                   " reaches " + HexLiteral(page, 4) + ".." + HexLiteral(page + 0x1FFF, 4) +
                   ", not " + HexLiteral(target, 4);
        }
        return {};
    // Forms without a target operand never call this with a target.
    default:
        return {};
    }
}

} // namespace

OperandList OperandsOf(const InstructionDef& def) {
    switch (def.operands) {
    case Operands::None:
        return {};
    case Operands::Register:
        return {{kF}, 1};
    case Operands::Literal:
        return {{kK}, 1};
    case Operands::RegisterBranch:
        return {{kF, kTarget}, 2};
    case Operands::LiteralBranch:
        return {{kK, kTarget}, 2};
    case Operands::Bit:
        return {{kF, kB}, 2};
    case Operands::BitBranch:
        return {{kF, kB, kTarget}, 3};
    case Operands::LongMove:
        // The source comes first: MOVFR f, r moves f to r; MOVRF r, f moves r to f.
        return def.op == Op::MOVRF ? OperandList{{kR, kF}, 2} : OperandList{{kF, kR}, 2};
    case Operands::LongTarget:
    case Operands::ShortTarget:
    case Operands::PageTarget:
        return {{kTarget}, 1};
    }
    // Reached only for a form outside the enumeration.
    return {};
}

// For a bit branch this gives "f, b, target".
std::string OperandUsage(const InstructionDef& def) {
    std::string usage;
    const OperandList operands = OperandsOf(def);
    for (const OperandSlot& slot : operands.Slots()) {
        usage += (usage.empty() ? "" : ", ") + std::string(slot.name);
    }
    return usage;
}

Encoded Encode(const InstructionDef& def, std::span<const std::int64_t> values,
               std::uint32_t address) {
    Encoded out;
    const OperandList list = OperandsOf(def);
    Fields fields;
    // Values beyond the slot count are ignored, and missing ones leave their fields at 0. The loop
    // returns at the first error, with out.words still zero.
    for (std::size_t i = 0; i < list.count && i < values.size(); ++i) {
        const OperandSlot& slot = list.slots[i];
        const std::int64_t value = values[i];
        if (slot.kind == OperandKind::Target) {
            out.error = CheckTarget(def, value, address);
        } else if (const Range range = RangeOf(slot.kind);
                   value < range.low || value > range.high) {
            out.error = "operand " + std::to_string(i + 1) + " (" + std::string(slot.name) +
                        ") of " + std::string(def.mnemonic) + " is " + std::to_string(value) +
                        ", must be " + std::to_string(range.low) + ".." +
                        std::to_string(range.high);
        }
        if (!out.error.empty()) {
            return out;
        }
        // A value is stored only after it passes its check.
        fields.Of(slot.kind) = value;
    }

    // Masks first, then shifts, so an accepted negative literal such as -1 fills only its 8 bits
    // (0xFF).
    const auto field = [](std::int64_t value, std::int64_t mask, int shift) {
        return static_cast<std::uint32_t>((value & mask) << shift);
    };
    std::uint32_t w = def.base;
    std::uint32_t w2 = 0;
    switch (def.operands) {
    case Operands::None:
        break;
    case Operands::Register:
    case Operands::RegisterBranch:
        w |= field(fields.f, 0xFF, 0);
        break;
    case Operands::Literal:
    case Operands::LiteralBranch:
        w |= field(fields.k, 0xFF, 0);
        break;
    case Operands::Bit:
    case Operands::BitBranch:
        // The bit number goes in bits 8 to 10 and the register in the low byte: b=2, f=0x03 adds
        // 0x0203 to the base.
        w |= field(fields.b, 0x7, 8) | field(fields.f, 0xFF, 0);
        break;
    case Operands::LongMove:
        // The low register takes bits 8 to 12, which matches its 0..31 range.
        w |= field(fields.r, 0x1F, 8) | field(fields.f, 0xFF, 0);
        break;
    case Operands::LongTarget:
        w |= field(fields.target >> 16, 0x0F, 0);
        break;
    case Operands::ShortTarget:
        w |= field(fields.target, 0xFFF, 0);
        break;
    case Operands::PageTarget:
        w |= field(fields.target, 0x1FFF, 0);
        break;
    }
    // For every two-word form the second word is the target's low 16 bits. For branches,
    // CheckBranch has already made sure that the half bit rebuilds the rest.
    if (def.words == 2) {
        w2 = field(fields.target, 0xFFFF, 0);
    }
    out.words = {static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(w2)};
    return out;
}

// Every field is taken from w whatever the form; only the fields named in the form's slot list are
// returned.
std::array<std::int64_t, 3> DecodeOperands(const InstructionDef& def, std::uint16_t w,
                                           std::uint16_t w2, std::uint32_t address) {
    Fields fields;
    fields.f = w & 0xFF;
    fields.k = w & 0xFF;
    fields.b = (w >> 8) & 0x7;
    fields.r = (w >> 8) & 0x1F;
    switch (def.operands) {
    case Operands::RegisterBranch:
    case Operands::LiteralBranch:
    case Operands::BitBranch:
        // This reverses CheckBranch: at address 0xFFFE, w2 = 0x0004 decodes to 0x10004.
        fields.target = ((std::int64_t{address} + 2) & kHalfMask) + w2;
        break;
    case Operands::LongTarget:
        fields.target = (std::int64_t{w & 0x0F} << 16) | w2;
        break;
    case Operands::ShortTarget:
        fields.target = w & 0xFFF;
        break;
    case Operands::PageTarget:
        // A page target takes its page from the instruction's own address.
        fields.target = (std::int64_t{address} & kPageMask) | (w & 0x1FFF);
        break;
    default:
        break;
    }
    // Slots the form does not use stay 0.
    std::array<std::int64_t, 3> values{};
    const OperandList list = OperandsOf(def);
    for (std::size_t i = 0; i < list.count; ++i) {
        values[i] = fields.Of(list.slots[i].kind);
    }
    return values;
}

} // namespace tq580::assembly
