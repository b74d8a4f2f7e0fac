/*
 * Pairs each fixed register mnemonic with the address the given RegisterMap assigns it, keeping
 * only the pairs the model has, in candidate order. RegisterNameOf looks up an address in that
 * list.
 */
#include "model/RegisterNames.h"

#include <utility>

namespace tq580 {

std::vector<RegisterName> RegisterNames(const RegisterMap& m) {
    // With a bank register the LCD address splits into LCDAL and LCDAH (34 and 35 on model 0).
    // Without one, as on models 1 to 4, it is plain LCDA and LCDAH drops out.
    const std::pair<std::string_view, std::uint8_t> candidates[] = {
        {"IND0", m.ind0},
        {"FSR0", m.fsr0},
        {"BSR", m.bsr},
        {"IND1", m.ind1},
        {"FSR1", m.fsr1},
        {"BSR1", m.bsr1},
        {"IND2", m.ind2},
        {"FSR2", m.fsr2},
        {"BSR2", m.bsr2},
        {"SP", m.sp},
        {"PCL", m.pcl},
        {"PCH", m.pch},
        {"PCU", m.pcu},
        {"ACC", m.acc},
        {"TPL", m.tpl},
        {"TPH", m.tph},
        {"TPU", m.tpu},
        {"LCDD", m.lcdd},
        {"STATUS", m.status},
        {m.lcdBank == kNoReg ? "LCDA" : "LCDAL", m.lcdAddr},
        {"LCDAH", m.lcdBank},
        {"SYSCON", m.syscon},
        {"INDCON", m.indcon},
        {"TIF", m.tif},
        {"TIE", m.tie},
        {"PIE", m.pie},
        {"PIF", m.pif},
        {"T0CON", m.timers[0].control},
        {"T1CON", m.timers[1].control},
        {"T2CON", m.timers[2].control},
        {"T0RL", m.timers[0].reloadLow},
        {"T0RH", m.timers[0].reloadHigh},
        {"T1RL", m.timers[1].reloadLow},
        {"T2RL", m.timers[2].reloadLow},
        {"P0", m.ports[0].data},
        {"P0PL", m.ports[0].pullLevel},
        {"P0DIR", m.ports[0].direction},
        {"P0CFG", m.p0cfg},
        {"P1", m.ports[1].data},
        {"P1PL", m.ports[1].pullLevel},
        {"P1DIR", m.ports[1].direction},
        {"P2", m.ports[2].data},
        {"P2PL", m.ports[2].pullLevel},
        {"P2DIR", m.ports[2].direction},
        {"P3", m.p3},
        {"P4", m.p4},
        {"P34CON", m.p34con},
        {"KEYCON", m.keycon},
        {"PWKE", m.pwke},
        {"LCDCON", m.displayOn.reg},
        {"KO0", m.ko0},
        {"KO1", m.ko1},
        {"MULLO", m.mulLo},
        {"MULHI", m.mulHi},
        {"FADU", m.flashAddrU},
        {"FADL", m.flashAddrL},
        {"FADH", m.flashAddrH},
        {"FDAT", m.flashData},
    };
    std::vector<RegisterName> names;
    for (const auto& [name, reg] : candidates) {
        // Keeps only addresses that index a real cell of the register array.
        if (reg != kNoReg && reg < m.regCount) {
            names.push_back({name, reg});
        }
    }
    return names;
}

// Rebuilds the list on each call and returns the first match, so a shared address gets the earlier
// name: register 35 on models 1 to 4 reads as T0CON, not T1CON. An address with no name gives an
// empty view.
std::string_view RegisterNameOf(const RegisterMap& map, std::uint8_t r) {
    for (const RegisterName& n : RegisterNames(map)) {
        if (n.reg == r) {
            return n.name;
        }
    }
    return {};
}

} // namespace tq580
