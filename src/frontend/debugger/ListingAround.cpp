/*
 * Reads the program words of a window around the focus once, then decodes lines from that copy. It
 * goes backwards by trying successive start addresses until one decodes into a line that lands
 * exactly on the focus, and forwards from the focus itself.
 */
#include "frontend/debugger/ListingAround.h"

#include <algorithm>

namespace tq580 {
namespace {

constexpr std::uint32_t kLongestInstruction = 2; // words

} // namespace

std::vector<DisasmLine> ListingAround(const ProgramReader& read,
                                      const assembly::InstructionText& text, std::uint32_t focus,
                                      int before, int after, std::uint32_t addressLimit,
                                      const assembly::AddressNames* names) {
    focus = std::min(focus, addressLimit - 1);
    const std::uint32_t reach =
        static_cast<std::uint32_t>(std::max(before, 0)) * kLongestInstruction;
    // Each line spans at most two words, so the window runs from before × 2 words ahead of the
    // focus to after × 2 past it. With focus 100, before 3 and after 4 it covers 94 to 108, cut at
    // 0 and at addressLimit.
    const std::uint32_t first = focus > reach ? focus - reach : 0;
    const std::uint32_t end = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        addressLimit,
        focus + static_cast<std::uint64_t>(std::max(after, 0)) * kLongestInstruction + 1));
    std::vector<std::uint16_t> words;
    words.reserve(end - first);
    for (std::uint32_t address = first; address < end; ++address) {
        words.push_back(read(address));
    }

    // The lines from `start` up to `focus`; empty when they step over it.
    auto decodeUpToFocus = [&](std::uint32_t start) {
        std::vector<DisasmLine> lines;
        std::uint32_t address = start;
        while (address < focus) {
            lines.push_back(text.Line(words, address - first, address, names));
            address += lines.back().wordCount;
        }
        if (address != focus) {
            lines.clear();
        }
        return lines;
    };
    std::vector<DisasmLine> lines;
    // The earliest start that lands exactly on the focus wins; if none does, no lines precede it.
    for (std::uint32_t start = first; start < focus; ++start) {
        lines = decodeUpToFocus(start);
        if (!lines.empty()) {
            break;
        }
    }
    // Only the last `before` lines, those nearest the focus, are kept.
    if (lines.size() > static_cast<std::size_t>(std::max(before, 0))) {
        lines.erase(lines.begin(), lines.end() - before);
    }
    std::uint32_t address = focus;
    for (int n = 0; n < after && address < end; ++n) {
        lines.push_back(text.Line(words, address - first, address, names));
        address += lines.back().wordCount;
    }
    return lines;
}

} // namespace tq580
