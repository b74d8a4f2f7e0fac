/*
 * Walks a word image one line at a time with InstructionText, moving on by each line's word count
 * so that a two-word instruction uses up its second word. Each line is formatted as address, raw
 * words and text.
 */
#include "asm/Disassembler.h"

#include "asm/InstructionText.h"

#include <cstdio>

namespace tq580 {

std::vector<DisasmLine> Disassemble(std::span<const std::uint16_t> words, int family,
                                    std::string_view modelName, std::uint32_t origin) {
    const assembly::InstructionText writer(family, modelName);
    std::vector<DisasmLine> lines;
    std::size_t index = 0;
    while (index < words.size()) {
        // The address is origin plus the word index, so targets decoded relative to the
        // instruction come out right for code not placed at 0.
        DisasmLine line = writer.Line(words, index, origin + static_cast<std::uint32_t>(index));
        index += line.wordCount;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string FormatDisasmLine(const DisasmLine& line) {
    char prefix[32];
    if (line.wordCount == 2) {
        std::snprintf(prefix, sizeof prefix, "%06X  %04X %04X  ",
                      static_cast<unsigned>(line.address), static_cast<unsigned>(line.words[0]),
                      static_cast<unsigned>(line.words[1]));
    } else {
        // The spaces stand in for the absent second word: both prefixes are 19 characters, so the
        // text column lines up.
        std::snprintf(prefix, sizeof prefix, "%06X  %04X       ",
                      static_cast<unsigned>(line.address), static_cast<unsigned>(line.words[0]));
    }
    return prefix + line.text;
}

} // namespace tq580
