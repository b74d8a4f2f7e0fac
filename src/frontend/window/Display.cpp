// The display refresh: every 10 ms the LCD memory is read and the display repainted when a
// segment changed, and a recording under way takes the display as it now is.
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
        // A change read here, at a key press too, reaches the recording's next refresh even
        // when the display is painted before it.
        m_bRecordStale = m_pLcd->ApplyReadout(buffer) || m_bRecordStale;
    }
    if (m_pLcd->IsDirty()) {
        m_pLcd->update();
    }
}

} // namespace tq580
