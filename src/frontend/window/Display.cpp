// The display refresh: every 10 ms the LCD memory is read and the display repainted when a
// segment changed.
#include "engine/CEmuEngine.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <array>

namespace tq580 {

void CTQ580_EmuDlg::UpdateLcd() {
    if (m_pLcd == nullptr) {
        return;
    }
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> buffer{};
    if (m_pEngine) {
        m_pEngine->ReadLcd(0, buffer);
        m_pLcd->ApplyReadout(buffer);
    }
    if (m_pLcd->IsDirty()) {
        m_pLcd->update();
    }
}

} // namespace tq580
