// The second family's ports to its external flash memory, as direct data addresses see them.
// The address is FADU:FADH:FADL (23 bits). A read of FDAT is a read cycle whose byte FDAT
// keeps; a write of FDAT is a write cycle of the stored byte. A write of the control register
// drives the four lines from the stored value. Through IND0 and IND1 these registers are plain
// registers.

#include "core/CCpu.h"

namespace tq580 {
namespace {

// Bits of the control register.
constexpr int kWriteEnableBit = 1;
constexpr int kChipEnableBit = 2;
constexpr int kPowerBit = 3;
constexpr int kOutputEnableBit = 4;

// INDCON bits of the flash address step.
constexpr int kStepEnable = 0x08;
constexpr int kStepUp = 0x80;

constexpr int Bit(int value, int bit) {
    return (value >> bit) & 1;
}

} // namespace

std::uint32_t CCpu::FlashAddress() const {
    const RegisterMap& m = Map();
    return (static_cast<std::uint32_t>(sfr.ReadReg(m.flashAddrU) & 0x7F) << 16) |
           (static_cast<std::uint32_t>(sfr.ReadReg(m.flashAddrH)) << 8) |
           static_cast<std::uint32_t>(sfr.ReadReg(m.flashAddrL));
}

int CCpu::ReadFlashPort() {
    const std::uint8_t reg = Map().flashData;
    // A cycle the flash does not answer leaves the byte FDAT holds.
    auto byte = static_cast<std::uint8_t>(sfr.ReadReg(reg));
    flash.FlashRead(FlashAddress(), byte);
    sfr.WriteReg(reg, byte);
    return byte;
}

// FADH:FADL walk as one 16-bit address; the step never carries into FADU.
void CCpu::StepFlashAddress() {
    const RegisterMap& m = Map();
    const int indcon = sfr.ReadReg(m.indcon);
    if (!(indcon & kStepEnable)) {
        return;
    }
    const int step = (indcon & kStepUp) ? 1 : -1;
    const int address =
        (((sfr.ReadReg(m.flashAddrH) << 8) | sfr.ReadReg(m.flashAddrL)) + step) & 0xFFFF;
    WriteData(m.flashAddrL, address & 0xFF);
    WriteData(m.flashAddrH, address >> 8);
}

void CCpu::WriteFlashPort(int v) {
    const std::uint8_t reg = Map().flashData;
    sfr.WriteReg(reg, v);
    flash.FlashWrite(FlashAddress(), static_cast<std::uint8_t>(sfr.ReadReg(reg)));
}

// The lines change in a fixed order, so that one write can power the chip and start a cycle.
void CCpu::DriveFlashLines(int v) {
    const std::uint8_t reg = Map().flashControl;
    sfr.WriteReg(reg, v);
    const int lines = sfr.ReadReg(reg);
    flash.SetPower(Bit(lines, kPowerBit));
    flash.SetChipEnable(Bit(lines, kChipEnableBit));
    flash.SetOutputEnable(Bit(lines, kOutputEnableBit));
    flash.SetWriteEnable(Bit(lines, kWriteEnableBit));
}

} // namespace tq580
