#include "engine/FirmwareCheck.h"

#include "engine/CEmuEngine.h"
#include "model/ChipModels.h"
#include "model/InstructionSet.h"

#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace tq580 {
namespace {

using Kind = FirmwareDoubt::Kind;

// Words 0 and 1 start the chip, 2 and 8 are the interrupt vectors and 12 to 19 the
// configuration words: a program needs at least one word after them.
constexpr std::size_t kReservedWords = CEmuEngine::kClearedEnd;

// The family-3 row of each operation, looked up once instead of once a word.
const std::array<const InstructionDef*, static_cast<std::size_t>(Op::Count)>& Rows() {
    static const auto rows = [] {
        std::array<const InstructionDef*, static_cast<std::size_t>(Op::Count)> table{};
        for (std::size_t op = 0; op < table.size(); ++op) {
            table[op] = FindInstruction(static_cast<Op>(op), kFamily3);
        }
        return table;
    }();
    return rows;
}

// Where the instruction at `at` may go besides the next instruction, as the executor computes
// it: jumps and calls from their own address, branches from the address after them.
std::optional<std::uint32_t> TargetOf(const InstructionDef& def, std::uint32_t at, std::uint16_t w,
                                      std::uint16_t w2) {
    switch (def.operands) {
    case Operands::PageTarget:
        return (at & ~0x1FFFu) + (w & 0x1FFFu);
    case Operands::ShortTarget:
        return w & 0x0FFFu;
    case Operands::LongTarget:
        return (static_cast<std::uint32_t>(w & 0x0Fu) << 16) + w2;
    case Operands::RegisterBranch:
    case Operands::LiteralBranch:
    case Operands::BitBranch:
        return ((at + def.words) & 0x10000u) + w2;
    default:
        return std::nullopt;
    }
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

} // namespace

FirmwareDoubt CheckFirmwareImage(std::span<const std::uint16_t> words) {
    FirmwareDoubt doubt;
    doubt.imageWords = words.size();
    if (words.size() <= kReservedWords) {
        doubt.kind = Kind::TooShort;
        return doubt;
    }
    const std::array<Op, 0x10000>& decode = DecodeTable(kFamily3);
    if (const Op reset = decode[words[0]]; reset != Op::JMP && reset != Op::LJMP) {
        doubt.kind = Kind::NoResetJump;
        doubt.word = words[0];
        return doubt;
    }
    std::vector<bool> seen(words.size());
    std::vector<std::uint32_t> pending{0};
    // A path that leaves the image from `from` for `to`.
    const auto outside = [&](std::uint32_t from, std::uint32_t to) {
        doubt.kind = Kind::OutsideImage;
        doubt.address = from;
        doubt.target = to;
        return doubt;
    };
    while (!pending.empty()) {
        const std::uint32_t at = pending.back();
        pending.pop_back();
        if (seen[at]) {
            continue;
        }
        seen[at] = true;
        const std::uint16_t w = words[at];
        const InstructionDef* def = Rows()[static_cast<std::size_t>(decode[w])];
        if (def == nullptr) {
            doubt.kind = Kind::NotAnInstruction;
            doubt.address = at;
            doubt.word = w;
            return doubt;
        }
        const std::uint32_t next = at + def->words;
        if (def->words == 2 && at + 1 >= words.size()) {
            return outside(at, at + 1);
        }
        const std::uint16_t w2 = def->words == 2 ? words[at + 1] : 0;
        if (const std::optional<std::uint32_t> target = TargetOf(*def, at, w, w2)) {
            if (*target >= words.size()) {
                return outside(at, *target);
            }
            pending.push_back(*target);
        }
        // Jumps and returns go nowhere else; everything else goes on, a call once it returns.
        if (def->flow != Flow::Jump) {
            if (next >= words.size()) {
                return outside(at, next);
            }
            pending.push_back(next);
        }
    }
    return doubt;
}

std::string DescribeFirmwareDoubt(const FirmwareDoubt& doubt) {
    const std::string size = std::to_string(doubt.imageWords) + " words";
    switch (doubt.kind) {
    case Kind::None:
        return {};
    case Kind::TooShort:
        return "it has " + size + ", too few for a program after the reset, interrupt and " +
               "configuration words (" + std::to_string(kReservedWords) + ")";
    case Kind::NoResetJump:
        return "word 0, where the chip starts, holds " + Hex(doubt.word) +
               ", which is no jump past the interrupt vectors";
    case Kind::OutsideImage:
        return "its code at word " + Hex(doubt.address) + " goes on at " + Hex(doubt.target) +
               ", beyond its " + size;
    case Kind::NotAnInstruction:
        return "its code from word 0 reaches word " + Hex(doubt.address) + ", which holds " +
               Hex(doubt.word) + ", no instruction of the chip";
    }
    return {};
}

} // namespace tq580
