// Runs the demo calculator's firmware image from the start folder with the built tool, keys held
// and spaced as the front panel holds them (about 50 ms each), and decodes the display from the
// LCD RAM of the state dump.
#pragma once

#include "display/DisplayText.h"
#include "display/LcdSegmentTable.h"
#include "tool/ToolTestSupport.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tq580::test {

inline constexpr std::uint64_t kKeyHoldPasses = 210000;
inline constexpr std::uint64_t kPassesPerKey = 2 * kKeyHoldPasses; // hold plus gap
// Passes after the last key's gap before the display is read.
inline constexpr std::uint64_t kSettlePasses = 1000000;
inline constexpr std::size_t kLcdconRegister = 50;
inline constexpr int kDisplayOnBits = 0x21;

struct CalculatorRun {
    std::string dump;
    DisplayContents display;
};

// The display as the LCD RAM of the dump holds it (bank 0), whatever LCDCON says.
inline DisplayContents DecodeDumpDisplay(const std::string& dump) {
    std::array<std::uint32_t, 136> readout{};
    const std::size_t at = dump.find("\"lcdRam\": [");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no lcdRam";
        return {};
    }
    std::istringstream cells(dump.substr(at + 11, dump.find('\n', at) - at - 11));
    char c = 0;
    int bank = 0, address = 0, value = 0;
    // Each cell is "[bank, address, value]" followed by ", " or the closing "]".
    while (cells >> c && c == '[') {
        cells >> bank >> c >> address >> c >> value >> c;
        if (bank == 0 && address >= 0 && address < static_cast<int>(readout.size())) {
            readout[static_cast<std::size_t>(address)] = static_cast<std::uint32_t>(value);
        }
        cells >> c; // ',' or ']'
        if (c == ']') {
            break;
        }
    }
    return DecodeDisplay(LitSegments(readout));
}

// The digit line as a number: the lit digits without the blanks before them, a '.' after the
// digit whose point is lit, '-' first when the minus line is lit. A blank after a lit digit
// stays, as the sign of a positive exponent ("1.5 12"); a middle bar alone reads '-'
// ("1.5-12").
inline std::string DigitLine(const DisplayContents& display) {
    std::string text = display.minus ? "-" : "";
    bool lit = false;
    for (std::size_t k = 0; k < kDigitCount; ++k) {
        lit = lit || display.digits[k] != ' ';
        if (lit) {
            text += display.digits[k];
        }
        if (display.point[k]) {
            text += '.';
        }
    }
    return text;
}

// The seven rows of the dot-matrix line, '#' lit and '.' unlit, a space between characters.
inline std::string DotRows(const DisplayContents& display) {
    std::string rows;
    for (std::size_t r = 0; r < kDotMatrixRows; ++r) {
        for (std::size_t column = 0; column < kLcdColumns; ++column) {
            if (column > 0 && column % kDotsPerCharacter == 0) {
                rows += ' ';
            }
            rows += display.dots[r][column] ? '#' : '.';
        }
        rows += '\n';
    }
    return rows;
}

// Runs `tq580 run` on the start folder's image with `arguments` and returns its standard output.
inline std::string RunToolOnImage(const std::string& arguments) {
    const std::string command =
        "'" TQ580_TOOL_PATH "' run '" TQ580_DEMO_DIR "/ZR907.sim' " + arguments;
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return output;
    }
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), n);
    }
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return output;
}

// Runs `tq580 run` on the start folder's image with `arguments` and returns the end state.
inline CalculatorRun RunCalculatorTool(const std::string& arguments) {
    CalculatorRun run;
    run.dump = RunToolOnImage(arguments + " --dump-json -");
    run.display = DecodeDumpDisplay(run.dump);
    return run;
}

// The options that press `keys` (captions separated by spaces) with the front panel's timing and
// run `settlePasses` more passes after the last key's gap.
inline std::string KeysOptions(const std::string& keys, std::uint64_t settlePasses) {
    std::uint64_t count = 0;
    std::istringstream captions(keys);
    for (std::string caption; captions >> caption;) {
        ++count;
    }
    const std::uint64_t passes = (count + 1) * kPassesPerKey + settlePasses;
    return "--keys \"" + keys + "\" --hold " + std::to_string(kKeyHoldPasses) + " --gap " +
           std::to_string(kKeyHoldPasses) + " --max-passes " + std::to_string(passes);
}

// Presses `keys` (captions separated by spaces) with the front panel's timing and runs
// `settlePasses` more passes after the last key's gap.
inline CalculatorRun RunKeys(const std::string& keys, std::uint64_t settlePasses = kSettlePasses) {
    return RunCalculatorTool(KeysOptions(keys, settlePasses));
}

} // namespace tq580::test
