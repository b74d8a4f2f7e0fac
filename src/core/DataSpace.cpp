// The data address space that instructions see: an 8-bit address names a register, a common
// RAM cell or a cell of the banked window, and a few addresses are ports (indirect access
// through pointer registers, the LCD data port, and on family 1 the flash's data port and
// control lines).

#include "core/CCpu.h"

namespace tq580 {

void CCpu::BuildDataPorts() {
    const RegisterMap& m = Map();
    // Family 1 ignores the model's SFR count: all 64 of its registers are peeked.
    const unsigned peekLimit = m.family == kFamily1 ? m.sfrLimit : sfrCount;
    for (unsigned f = 0; f < peekOnModify.size(); ++f) {
        peekOnModify[f] = f < peekLimit;
    }
    if (!m.dataAccess) {
        dataPorts.fill(DataPort::Dead);
        return;
    }
    dataPorts.fill(DataPort::Plain);
    auto set = [this](std::uint8_t a, DataPort port) {
        if (a != kNoReg) {
            dataPorts[a] = port;
        }
    };
    for (const WriteAction& action : m.writeActions) {
        set(action.address, DataPort::Action);
    }
    set(m.ind0, DataPort::Ind0);
    set(m.ind1, DataPort::Ind1);
    set(m.ind2, DataPort::Ind2);
    set(m.lcdd, DataPort::Lcdd);
    set(m.flashData, DataPort::FlashData);
    set(m.flashControl, DataPort::FlashControl);
    if (m.flashData != kNoReg) {
        peekOnModify[m.flashData] = false;
    }
}

int CCpu::StepBank(bool up, int b) const {
    if (up) {
        return b + 1 >= bankCount ? 0 : b + 1;
    }
    return b - 1 < 0 ? bankCount - 1 : b - 1;
}

int CCpu::ReadEffective(unsigned e, int bank) {
    const RegisterMap& m = Map();
    if (e < m.sfrLimit) {
        return sfr.ReadReg(e);
    }
    if (e < kBankCells) {
        return commonRam[e - m.sfrLimit] & 0xFF;
    }
    return bankedRam[static_cast<unsigned>(bank & 0xFF) * kBankCells + (e - kBankCells)] & 0xFF;
}

void CCpu::WriteEffective(unsigned e, int bank, int v) {
    const RegisterMap& m = Map();
    v &= 0xFF;
    if (e < m.sfrLimit) {
        sfr.WriteReg(e, v); // runs the breakpoint check itself
        return;
    }
    if (ramBreakpoints.AnyEnabled() && ramBreakpoints.CheckWrite(static_cast<int>(e), v)) {
        dataBreakHit = 1;
    }
    if (e < kBankCells) {
        commonRam[e - m.sfrLimit] = v;
    } else {
        bankedRam[static_cast<unsigned>(bank & 0xFF) * kBankCells + (e - kBankCells)] = v;
    }
}

int CCpu::ReadLcdPort() {
    const RegisterMap& m = Map();
    const int bank = m.lcdBank == kNoReg ? 0 : (sfr.ReadReg(m.lcdBank) & m.lcdBankMask);
    return lcd.ReadCell(static_cast<unsigned>(bank), static_cast<unsigned>(sfr.ReadReg(m.lcdAddr)));
}

void CCpu::WriteLcdPort(int v) {
    const RegisterMap& m = Map();
    const int bank = m.lcdBank == kNoReg ? 0 : (sfr.ReadReg(m.lcdBank) & m.lcdBankMask);
    if (m.lcdPortStores) {
        sfr.WriteReg(m.lcdd, v);
    }
    lcd.WriteCell(static_cast<unsigned>(bank), static_cast<unsigned>(sfr.ReadReg(m.lcdAddr)),
                  v & 0xFF);
}

// Pointer steps re-read INDCON and the pointer after the access, so an access whose target is
// the pointer itself steps the value it just wrote.
void CCpu::StepPointer0() {
    const RegisterMap& m = Map();
    const int indcon = sfr.ReadReg(m.indcon);
    if (indcon & 0x01) {
        const int step = (indcon & 0x10) ? 1 : -1;
        sfr.WriteReg(m.fsr0, (sfr.ReadReg(m.fsr0) + step) & 0xFF);
    }
}

// FSR1:BSR1 (and model 0's FSR2:BSR2) walk the banked cells as one linear run.
void CCpu::StepPointerPair(std::uint8_t fsr, std::uint8_t bsr, int enableBit, int upBit) {
    const int indcon = sfr.ReadReg(Map().indcon);
    if (!((indcon >> enableBit) & 1)) {
        return;
    }
    const int pointer = sfr.ReadReg(fsr);
    if ((indcon >> upBit) & 1) {
        if (pointer != 255) {
            sfr.WriteReg(fsr, pointer + 1);
        } else {
            sfr.WriteReg(bsr, StepBank(true, sfr.ReadReg(bsr)));
            sfr.WriteReg(fsr, 128);
        }
    } else {
        if (pointer != 128) {
            sfr.WriteReg(fsr, pointer - 1);
        } else {
            sfr.WriteReg(bsr, StepBank(false, sfr.ReadReg(bsr)));
            sfr.WriteReg(fsr, 255);
        }
    }
}

void CCpu::StepLcdAddress() {
    const RegisterMap& m = Map();
    const int indcon = sfr.ReadReg(m.indcon);
    if (indcon & 0x04) {
        const int step = (indcon & 0x40) ? 1 : -1;
        sfr.WriteReg(m.lcdAddr, (sfr.ReadReg(m.lcdAddr) + step) & 0xFF);
    }
}

int CCpu::ReadData(unsigned a) {
    a &= 0xFF;
    // A read of the flash data port is a read cycle of the flash; a peek shows the byte of the
    // last one.
    const int v = dataPorts[a] == DataPort::FlashData ? ReadFlashPort() : PeekData(a);
    StepAfterAccess(a);
    return v;
}

// Ports step their pointer or LCD address after every read and write through them.
void CCpu::StepAfterAccess(unsigned a) {
    const RegisterMap& m = Map();
    switch (dataPorts[a]) {
    case DataPort::Ind0:
        StepPointer0();
        return;
    case DataPort::Ind1:
        StepPointerPair(m.fsr1, m.bsr1, 1, 5);
        return;
    case DataPort::Ind2:
        StepPointerPair(m.fsr2, m.bsr2, 3, 7);
        return;
    case DataPort::Lcdd:
        StepLcdAddress();
        return;
    case DataPort::FlashData:
        StepFlashAddress(); // reads only: WriteData leaves before the step
        return;
    case DataPort::Dead:
    case DataPort::Plain:
    case DataPort::Action:
    case DataPort::FlashControl:
        return;
    }
}

int CCpu::PeekData(unsigned a) {
    a &= 0xFF;
    const RegisterMap& m = Map();
    switch (dataPorts[a]) {
    case DataPort::Dead:
        return 0;
    case DataPort::Plain:
    case DataPort::Action:
    case DataPort::FlashData:
    case DataPort::FlashControl:
        return ReadEffective(a, sfr.ReadReg(m.bsr));
    case DataPort::Ind0:
        return ReadEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr0)), sfr.ReadReg(m.bsr));
    case DataPort::Ind1:
        return ReadEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr1)), sfr.ReadReg(m.bsr1));
    case DataPort::Ind2:
        return ReadEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr2)), sfr.ReadReg(m.bsr2));
    case DataPort::Lcdd:
        return ReadLcdPort();
    }
    return 0;
}

void CCpu::WriteData(unsigned a, int v) {
    a &= 0xFF;
    v &= 0xFF;
    const RegisterMap& m = Map();
    switch (dataPorts[a]) {
    case DataPort::Dead:
        return;
    case DataPort::Plain:
        WriteEffective(a, sfr.ReadReg(m.bsr), v);
        return;
    case DataPort::Action:
        RunWriteAction(a, v);
        return;
    case DataPort::FlashData:
        WriteFlashPort(v); // programs at the current address, which does not step
        return;
    case DataPort::FlashControl:
        DriveFlashLines(v);
        return;
    case DataPort::Ind0:
        // An indirect write to a register is a plain register write: write actions belong to
        // direct data addresses only.
        WriteEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr0)), sfr.ReadReg(m.bsr), v);
        break;
    case DataPort::Ind1:
        WriteEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr1)), sfr.ReadReg(m.bsr1), v);
        break;
    case DataPort::Ind2:
        WriteEffective(static_cast<unsigned>(sfr.ReadReg(m.fsr2)), sfr.ReadReg(m.bsr2), v);
        break;
    case DataPort::Lcdd:
        WriteLcdPort(v);
        break;
    }
    StepAfterAccess(a);
}

int CCpu::ReadDataInBank(int bank, unsigned a) {
    const std::uint8_t bsr = Map().bsr;
    const int saved = sfr.ReadReg(bsr);
    sfr.WriteReg(bsr, bank);
    const int v = ReadData(a);
    sfr.WriteReg(bsr, saved);
    return v;
}

void CCpu::WriteDataInBank(int bank, unsigned a, int v) {
    const std::uint8_t bsr = Map().bsr;
    const int saved = sfr.ReadReg(bsr);
    sfr.WriteReg(bsr, bank);
    WriteData(a, v);
    sfr.WriteReg(bsr, saved);
}

} // namespace tq580
