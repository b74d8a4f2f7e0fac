/*
 * Writes the chip state as JSON text by hand. JsonObject appends pre-rendered values under their
 * keys in call order, and JsonList renders arrays. FormatStateDump reads the CPU, the special
 * registers, the RAMs, the LCD and the timers in a fixed sequence, so the key order is part of the
 * format. The banked RAM and the LCD list only their non-zero cells, as [bank, address, value]
 * triples.
 */
#include "StateDump.h"

#include "peripherals/CLCDRam.h"

#include <cstdio>

namespace tq580::tool {
namespace {

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Builds the object one key a line, arrays on the key's line, so that a text diff of two dumps
// points at the field that differs.
class JsonObject {
public:
    void Field(std::string_view key, const std::string& value) {
        // The first field opens the object; each later one starts with a comma, a newline and two
        // spaces.
        text_ += first_ ? "{\n  " : ",\n  ";
        first_ = false;
        text_ += JsonString(key) + ": " + value;
    }
    void Field(std::string_view key, std::int64_t value) { Field(key, std::to_string(value)); }
    std::string Close() { return text_ + "\n}\n"; }

private:
    std::string text_;
    bool first_ = true;
};

class JsonList {
public:
    void Add(const std::string& item) {
        // text_ starts as "[", so a size above 1 means an item is already there and a separator is
        // needed.
        text_ += text_.size() > 1 ? ", " : "";
        text_ += item;
    }
    void Add(std::int64_t item) { Add(std::to_string(item)); }
    void AddTriple(std::int64_t a, std::int64_t b, std::int64_t c) {
        Add("[" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + "]");
    }
    std::string Close() { return text_ + "]"; }

private:
    std::string text_ = "[";
};

std::string Timer(const CTimer& timer) {
    return "{\"counter\": " + std::to_string(timer.counter) +
           ", \"overflow\": " + std::to_string(timer.overflow) + "}";
}

} // namespace

std::string FormatStateDump(const CEmuEngine& engine, const RunOutcome& outcome) {
    const CCpu& cpu = engine.Chip();
    const CSFRRam& sfr = cpu.sfr;
    JsonObject dump;
    dump.Field("model", JsonString(cpu.modelName));
    dump.Field("family", cpu.family);
    dump.Field("passes", static_cast<std::int64_t>(outcome.passes));
    dump.Field("end", JsonString(outcome.end));
    // Every field is written even when zero, and reordering these calls changes the dump format
    // that other tools compare.
    dump.Field("pc", cpu.GetPC());
    dump.Field("sp", sfr.GetSP());
    dump.Field("acc", sfr.GetAcc());
    dump.Field("runState", static_cast<int>(cpu.GetRunState()));
    dump.Field("cyclePhase", cpu.cyclePhase);
    dump.Field("instrCycles", cpu.instrCycles);
    dump.Field("repeatCount", cpu.repeatCount);
    dump.Field("repeatStart", cpu.repeatStart);
    dump.Field("totalCycles", cpu.totalCycles);

    JsonList regs;
    // Stops at the smaller of the map's register count and the stored registers, so it never
    // indexes past regs.
    for (unsigned r = 0; r < cpu.Map().regCount && r < sfr.regs.size(); ++r) {
        regs.Add(sfr.regs[r]);
    }
    dump.Field("regs", regs.Close());

    // Only model 0 of the 16-bit core has the register window.
    JsonList window;
    // Without a window the key is still written, with an empty array, so every dump has the same
    // keys.
    if (cpu.Map().window.Exists()) {
        for (const RegisterCell& cell : sfr.windowRegs) {
            window.Add(cell);
        }
    }
    dump.Field("windowRegs", window.Close());

    JsonList common;
    if (cpu.HasCommonRam()) {
        for (int i = 0; i < cpu.commonRamSize; ++i) {
            common.Add(cpu.commonRam[static_cast<std::size_t>(i)]);
        }
    }
    dump.Field("commonRam", common.Close());

    JsonList banked;
    // The index splits into bank and cell: with 16 cells to a bank, index 35 becomes [2, 3, v].
    for (unsigned i = 0; i < CCpu::kBankedCells; ++i) {
        // Zero cells are left out, so a missing triple means the cell holds zero.
        if (const int v = cpu.bankedRam[i]; v != 0) {
            banked.AddTriple(i / CCpu::kBankCells, i % CCpu::kBankCells, v);
        }
    }
    dump.Field("bankedRam", banked.Close());

    JsonList lcd;
    for (unsigned bank = 0; bank < CLCDRam::kBanks; ++bank) {
        for (unsigned address = 0; address < CLCDRam::kAddresses; ++address) {
            if (const int v = cpu.lcd.ReadCell(bank, address); v != 0) {
                lcd.AddTriple(bank, address, v);
            }
        }
    }
    dump.Field("lcdRam", lcd.Close());

    JsonList timers;
    for (const CTimer& timer : cpu.timers) {
        timers.Add(Timer(timer));
    }
    dump.Field("timers", timers.Close());
    return dump.Close();
}

} // namespace tq580::tool
