// The display contents for the front panel: one bank of LCD RAM, blanked or masked the way the
// chip's display controller shows it. Runs on the user-interface thread while the worker
// writes; every cell and register is read as one relaxed atomic value.

#include "engine/CEmuEngine.h"

#include <algorithm>

namespace tq580 {
namespace {

void Clear(std::span<std::uint32_t> words, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < words.size(); ++i) {
        words[i] = 0;
    }
}

void Mask(std::span<std::uint32_t> words, std::size_t n, std::uint32_t mask) {
    for (std::size_t i = 0; i < n && i < words.size(); ++i) {
        words[i] &= mask;
    }
}

} // namespace

void CEmuEngine::ReadLcd(int bank, std::span<std::uint32_t, kLcdBufferWords> buffer) const {
    // The only layout this emulator's chips use; the engine never changes it.
    if (lcdMemoryType == 0) {
        ReadLcdType0(bank, buffer);
    }
}

void CEmuEngine::ReadLcdType0(int bank, std::span<std::uint32_t, kLcdBufferWords> buffer) const {
    cpu.lcd.ReadBank(static_cast<unsigned>(bank), buffer.first<CLCDRam::kAddresses>());
    const ChipModel& model = cpu.Model();
    if (model.display == DisplayKind::Raw) {
        return;
    }
    const int columns = std::max(lcdColumns, 0);
    if (model.display == DisplayKind::Controller) {
        BlankRk7040(bank, columns, buffer);
        return;
    }
    // On two-block models the segment rows above the first eight sit 64 words further on.
    const std::size_t n = static_cast<std::size_t>(columns + model.displayExtraWords);
    const RegisterMap& m = cpu.Map();
    const bool on = model.display == DisplayKind::DisplayBits &&
                    cpu.sfr.RawRegBit(m.displayOn) == 1 && cpu.sfr.RawRegBit(m.displayEnable) == 1;
    if (!on) {
        Clear(buffer, 0, n);
    }
}

// RK7040's display controller: display off, blanking while scanning keys or stopped, partial
// display by LCDMODE bits 6-7, and per-bank segment masks.
void CEmuEngine::BlankRk7040(int bank, int columns,
                             std::span<std::uint32_t, kLcdBufferWords> buffer) const {
    const CSFRRam& sfr = cpu.sfr;
    const RegisterMap& m = cpu.Map();
    const int lcdcon = sfr.RawReg(m.displayOn.reg);
    const int mode = sfr.RawReg(m.lcdMode);
    const std::size_t n = static_cast<std::size_t>(columns);
    const bool blank = !(lcdcon & 0x20) || (lcdcon & 0x40) || (lcdcon & 0x03) == 0 ||
                       (sfr.RawRegBit(m.kscan) == 1 && sfr.RawRegBit(m.klow) == 0) ||
                       (cpu.GetRunState() == RunState::Stop && sfr.RawRegBit(m.syscon, 1) == 0);
    if (blank) {
        Clear(buffer, 0, n);
        return;
    }
    switch ((mode >> 6) & 3) {
    case 1:
        Clear(buffer, 1, n);
        break;
    case 2:
        Clear(buffer, 0, n == 0 ? 0 : n - 1);
        break;
    case 3:
        Clear(buffer, 1, n == 0 ? 0 : n - 1);
        break;
    default:
        break;
    }
    if (bank == 0 && (mode & 0x20)) {
        Mask(buffer, n, 0xFE);
    }
    if (bank == 3 && (mode & 0x10)) {
        Mask(buffer, n, 0x7F);
    }
    if (bank == 3 && (mode & 0x08)) {
        Mask(buffer, n, 0x80);
    }
    if (bank == 2 && (mode & 0x04)) {
        Clear(buffer, 0, n);
    }
    if (bank == 1 && (mode & 0x02)) {
        Clear(buffer, 0, n);
    }
    if (bank == 0 && (mode & 0x01)) {
        Mask(buffer, n, 0x01);
    }
}

} // namespace tq580
