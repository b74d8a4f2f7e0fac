// Whether an image looks like a program for the front panel's chip (family 3), so that a shell
// can say so before it runs a file that is not one: random bytes, another kind of file, an image
// scrambled with another key or not at all. The chip runs whatever it is given; this only reads
// the words.
//
// Firmware starts with a jump at word 0, past the interrupt vectors (2 and 8) and the
// configuration words the loader clears (12 to 19), and the code it runs from there is made of
// the chip's instructions and stays inside the image. Random words pass the first test one
// time in eight, and fewer than one word in a hundred is no instruction of the chip, so the
// second finds them out: a path from word 0 soon meets such a word or a jump out of the image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tq580 {

struct FirmwareDoubt {
    enum class Kind : std::uint8_t {
        None,             // it looks like firmware
        TooShort,         // it ends within the reset, interrupt and configuration words
        NoResetJump,      // word 0, where the chip starts, is no jump
        OutsideImage,     // the code at `address` goes on at `target`, beyond the last word
        NotAnInstruction, // the code reaches `address`, whose word is no instruction
    };
    Kind kind = Kind::None;
    std::uint32_t address = 0;
    std::uint32_t target = 0;
    std::uint16_t word = 0; // the word at `address`
    std::size_t imageWords = 0;
};

// Judges the words as the loader leaves them in program memory. Follows every path from word 0
// whose next address the code gives (both ways of a branch, into a call and on after it), and
// goes straight on after a computed jump. Takes one look at each word at most.
FirmwareDoubt CheckFirmwareImage(std::span<const std::uint16_t> words);

// The doubt as the end of a sentence, for a message ("word 0, where the chip starts, holds
// 0x0000, which is no jump"); empty when there is none.
std::string DescribeFirmwareDoubt(const FirmwareDoubt& doubt);

} // namespace tq580
