// The keys: the engine's key hand-over, the key-down and key-up messages of the buttons, and the
// keyboard's clicks.
#include "engine/CEmuEngine.h"
#include "frontend/keylog/KeyLogStrip.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/KeyboardMap.h"
#include "frontend/window/CTQ580_EmuDlg.h"

namespace tq580 {

void CTQ580_EmuDlg::WakeCore() {
    if (m_pEngine) {
        m_pEngine->WakeCore();
    }
}

// Without an engine there is no chip to be stopped.
RunState CTQ580_EmuDlg::GetRunState() {
    return m_pEngine ? m_pEngine->GetRunState() : RunState::MainClock;
}

void CTQ580_EmuDlg::PressKey(const KeyRow& row) {
    if (m_pEngine) {
        m_pEngine->PressKey(row.regA, row.bitA, row.regB, row.bitB, 0);
    }
}

void CTQ580_EmuDlg::ReleaseKey(const KeyRow& row) {
    if (m_pEngine) {
        m_pEngine->ReleaseKey(row.regA, row.bitA, row.regB, row.bitB);
    }
}

void CTQ580_EmuDlg::OnKeyDownMessage(int key) {
    // A key-up repaint still due belongs to an earlier key.
    m_keyUpTimer.stop();
    // Every press of a key, by mouse or keyboard, comes through here once.
    if (m_pKeyLog != nullptr) {
        m_pKeyLog->RecordKey(key);
    }
    UpdateLcd();
    PaintKeypad(&m_bmpPressed);
    if (key == kOnKey) {
        RestartEngine();
    }
}

void CTQ580_EmuDlg::OnKeyUpMessage() {
    // The pressed look stays a moment after the button comes up.
    m_keyUpTimer.start();
}

void CTQ580_EmuDlg::ClickButton(int buttonId) {
    const int key = buttonId - kFirstButtonId;
    if (key >= 0 && key < static_cast<int>(m_buttons.size())) {
        m_buttons[static_cast<std::size_t>(key)]->Click();
    }
}

} // namespace tq580
