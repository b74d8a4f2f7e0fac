// Runs the demo firmware's BCD floating-point library on an RK7030: a tiny driver program calls
// routines on operands placed in the library's RAM, then stops. Numbers go in and come out as
// decimal text.
#pragma once

#include "asm/Assembler.h"
#include "engine/CEmuEngine.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::test {

constexpr std::size_t kNumSize = 9;
constexpr std::size_t kMantissaDigits = 14;
constexpr int kExponentBias = 64;

// The library's nine bytes of a decimal such as "-12.5", "0.001" or "1e62" (at most 14
// significant digits).
inline std::vector<int> EncodeBcd(std::string_view text) {
    std::vector<int> bytes(kNumSize, 0);
    int sign = 0;
    if (!text.empty() && text.front() == '-') {
        sign = 1;
        text.remove_prefix(1);
    }
    int scale = 0;
    if (const std::size_t e = text.find('e'); e != std::string_view::npos) {
        scale = std::stoi(std::string(text.substr(e + 1)));
        text = text.substr(0, e);
    }
    std::string digits;
    int exponent = 0; // digits before the point, counted from the first significant one
    bool afterPoint = false;
    for (char c : text) {
        if (c == '.') {
            afterPoint = true;
        } else if (digits.empty() && c == '0') {
            exponent -= afterPoint ? 1 : 0;
        } else {
            digits += c;
            exponent += afterPoint ? 0 : 1;
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.empty()) {
        return bytes;
    }
    EXPECT_LE(digits.size(), kMantissaDigits) << text;
    digits.resize(kMantissaDigits, '0');
    bytes[0] = sign;
    bytes[1] = exponent + scale + kExponentBias;
    for (std::size_t i = 0; i < kMantissaDigits; i += 2) {
        bytes[2 + i / 2] = ((digits[i] - '0') << 4) | (digits[i + 1] - '0');
    }
    return bytes;
}

// Plain decimal text of the library's nine bytes ("0", "-2.5", "0.001", "144"); flags a
// byte pattern that is not a normalised number.
inline std::string DecodeBcd(const std::vector<int>& bytes) {
    if (bytes[1] == 0) {
        for (int b : bytes) {
            EXPECT_EQ(b, 0) << "zero has one form";
        }
        return "0";
    }
    EXPECT_LE(bytes[0], 1) << "sign byte";
    EXPECT_LE(bytes[1], 127) << "exponent byte";
    std::string digits;
    for (std::size_t i = 2; i < kNumSize; ++i) {
        EXPECT_LE(bytes[i] >> 4, 9);
        EXPECT_LE(bytes[i] & 15, 9);
        digits += static_cast<char>('0' + (bytes[i] >> 4));
        digits += static_cast<char>('0' + (bytes[i] & 15));
    }
    EXPECT_NE(digits.front(), '0') << "not normalised";
    while (digits.back() == '0') {
        digits.pop_back();
    }
    const int exponent = bytes[1] - kExponentBias;
    std::string text;
    if (exponent <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) >= digits.size()) {
        text = digits + std::string(static_cast<std::size_t>(exponent) - digits.size(), '0');
    } else {
        const auto units = static_cast<std::size_t>(exponent);
        text = digits.substr(0, units) + "." + digits.substr(units);
    }
    return (bytes[0] != 0 ? "-" : "") + text;
}

class BcdChip {
public:
    // `body` runs after reset; a HALT after it stops the chip. Symbols of the library (FA, MERR,
    // ...) are read from the assembly.
    explicit BcdChip(const std::string& body) {
        AssembleOptions options;
        options.fileName = (LibraryDir() / "bcd_test_driver.asm").string();
        const std::string source = "        .org 0\n        JMP main\n        .org 0x20\nmain:\n" +
                                   body + "\n        HALT\n        .include \"bcdfloat.asm\"\n";
        program_ = Assemble(source, options);
        for (const AsmError& e : program_.errors) {
            ADD_FAILURE() << e.ToString();
        }
        engine_ = std::make_unique<CEmuEngine>();
        engine_->ConfigureEngine("RK7030", 16, 1, 60);
        engine_->InitEngine(0);
        engine_->LoadImage(program_.words);
        engine_->ResetChip(0);
        engine_->Cpu().haltPause = nullptr;
        engine_->BeginManualRun();
    }

    static std::filesystem::path LibraryDir() {
        return std::filesystem::path(TQ580_FIRMWARE_SOURCE_DIR) / "lib";
    }

    unsigned Symbol(const std::string& name) const {
        const auto found = program_.symbols.find(name);
        EXPECT_NE(found, program_.symbols.end()) << name;
        return found == program_.symbols.end() ? 0 : static_cast<unsigned>(found->second);
    }

    int Byte(unsigned address) { return engine_->Cpu().PeekData(address); }
    int Byte(const std::string& name, unsigned offset = 0) { return Byte(Symbol(name) + offset); }
    void SetByte(unsigned address, int value) { engine_->Cpu().WriteData(address, value); }

    std::vector<int> Bytes(unsigned address) {
        std::vector<int> bytes;
        for (unsigned i = 0; i < kNumSize; ++i) {
            bytes.push_back(Byte(address + i));
        }
        return bytes;
    }
    std::string Number(const std::string& name) { return DecodeBcd(Bytes(Symbol(name))); }
    void SetNumber(const std::string& name, std::string_view text) {
        const std::vector<int> bytes = EncodeBcd(text);
        for (unsigned i = 0; i < kNumSize; ++i) {
            SetByte(Symbol(name) + i, bytes[i]);
        }
    }

    // Runs until the chip stops; returns the passes it took (0 when it did not stop).
    long long Run(long long limit = 200000) {
        long long passes = 0;
        while (engine_->Cpu().GetRunState() != RunState::Stop) {
            if (++passes > limit || engine_->RunPass() == 0) {
                ADD_FAILURE() << "no stop after " << passes << " passes, pc "
                              << engine_->Cpu().GetPC();
                return 0;
            }
        }
        return passes;
    }

    CCpu& Cpu() { return engine_->Cpu(); }

private:
    AssembleResult program_;
    std::unique_ptr<CEmuEngine> engine_;
};

} // namespace tq580::test
