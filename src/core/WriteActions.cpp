// Side effects of direct data writes to a few key-matrix and display registers. They run
// before the register write and only for a direct data address: the same register reached
// through an indirect pointer is written plainly.

#include "core/CCpu.h"

namespace tq580 {

void CCpu::RunWriteAction(unsigned a, int v) {
    const RegisterMap& m = Map();
    WriteActionKind kind = WriteActionKind::DisplayOff;
    for (const WriteAction& action : m.writeActions) {
        if (action.address == a) {
            kind = action.kind;
        }
    }
    const std::uint8_t p0 = m.ports[0].data;
    switch (kind) {
    case WriteActionKind::DisplayOff:
        // Switching the display off drives every key scan output low.
        if (!sfr.WindowSelected() && !((v >> m.displayOn.bit) & 1)) {
            sfr.WriteReg(m.ko0, 0);
            sfr.WriteReg(m.ko1, 0);
        }
        sfr.WriteReg(a, v);
        return;
    case WriteActionKind::KeyControl:
        if ((v >> m.keyconFillBit.bit) & 1) {
            sfr.WriteReg(p0, m.p0Fill);
        }
        sfr.WriteReg(a, v);
        return;
    case WriteActionKind::PullLevel: {
        const int klow = sfr.RegBitValue(m.klow);
        sfr.WriteReg(a, v & m.pullValueMask);
        if (sfr.WindowSelected()) {
            return;
        }
        if (sfr.ReadReg(m.pie) != 0) {
            // Lines that are active now keep their interrupt enables cleared.
            for (int i = 0; i < m.pullLines; ++i) {
                if (!((sfr.ReadReg(p0) >> i) & 1)) {
                    sfr.SetRegBit(p0, i, 0);
                    sfr.SetRegBit(m.pie, i, 0);
                }
            }
        } else if (klow) {
            sfr.WriteReg(p0, m.p0Fill);
            sfr.WriteReg(m.pie, m.p0Fill);
        }
        return;
    }
    }
}

} // namespace tq580
