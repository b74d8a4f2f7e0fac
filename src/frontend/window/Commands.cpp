// The commands of the context menu and the keyboard (colours, copy, save, manuals, reset, about,
// exit; the chip state's are in ChipState.cpp, the debugger's in Debugging.cpp), the saved window
// state, and the configuration file with its login.
#include "export/ClipboardCopy.h"
#include "export/DisplayImage.h"
#include "export/SaveDisplay.h"
#include "frontend/app/Folders.h"
#include "frontend/keylog/KeyLogStrip.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/login/CPwdInput.h"
#include "frontend/menu/AboutBox.h"
#include "frontend/menu/Manuals.h"
#include "frontend/state/StateFile.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QFile>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace tq580 {
namespace {

// A saved width stands for a zoom; only widths the zoom steps can give are taken, so that a
// damaged file cannot ask for a faceplate of any size.
bool IsWidthOfAZoomStep(std::int32_t faceWidth) {
    // At zoom z the width is 399 × z rounded, so it may miss the step by up to one pixel.
    return std::any_of(g_ZoomSteps.begin(), g_ZoomSteps.end(), [faceWidth](double step) {
        return std::abs(faceWidth - kBaseFaceWidthForZoom * step) <= 1.0;
    });
}

} // namespace

void CTQ580_EmuDlg::BuildMenus() {
    m_menuPopup = std::make_unique<ContextMenu>(this);
}

void CTQ580_EmuDlg::ShowContextMenu(const QPoint& globalPos) {
    if (!m_menuPopup || m_bClosed) {
        return;
    }
    const int command = m_menuPopup->Exec(globalPos);
    // Posted, so the command runs once the menu has gone.
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
}

void CTQ580_EmuDlg::OnCommand(int commandId) {
    if (m_bClosed) {
        return;
    }
    switch (commandId) {
    case ID_CHANGE_COLOR:
        OnChangeColor();
        break;
    case ID_COLOR_PINK:
        OnColorPink();
        break;
    case ID_COLOR_BLUE:
        OnColorBlue();
        break;
    case ID_COLOR_GREEN:
        OnColorGreen();
        break;
    case ID_COLOR_GRAY:
        OnColorGray();
        break;
    case ID_COPY_WITH_FRAME:
        OnCopyWithFrame();
        break;
    case ID_COPY_DISPLAY:
        OnCopyDisplay();
        break;
    case ID_SAVE_DISPLAY:
        OnSaveDisplay();
        break;
    case ID_CALCULATOR_MANUAL:
        OnCalculatorManual();
        break;
    case ID_EMULATOR_MANUAL:
        OnEmulatorManual();
        break;
    case ID_SAVE_STATE:
        OnSaveState();
        break;
    case ID_LOAD_STATE:
        OnLoadState();
        break;
    case ID_RESET:
        OnReset();
        break;
    case ID_ABOUT:
        OnAbout();
        break;
    case ID_EXIT:
        OnExit();
        break;
    case ID_DEBUGGER:
        OnDebugger();
        break;
    case ID_KEY_LOG:
        OnKeyLog();
        break;
    case ID_RECORD_DISPLAY:
        OnRecordDisplay();
        break;
    default: // 0: the menu was cancelled
        break;
    }
}

// The inert first entry of the colour submenu.
void CTQ580_EmuDlg::OnChangeColor() {}

void CTQ580_EmuDlg::OnColorPink() {
    OnColor(0);
}

void CTQ580_EmuDlg::OnColorBlue() {
    OnColor(1);
}

void CTQ580_EmuDlg::OnColorGreen() {
    OnColor(2);
}

void CTQ580_EmuDlg::OnColorGray() {
    OnColor(3);
}

void CTQ580_EmuDlg::OnColor(int color) {
    // The colour already shown is not rendered again.
    if (m_nColor != color) {
        m_nColor = SetColor(color);
        g_nLastKey = kNoKey;
    }
    m_menuPopup->CheckColor(ID_COLOR_PINK + m_nColor);
}

void CTQ580_EmuDlg::OnCopyWithFrame() {
    m_menuPopup->ToggleCopyFrame();
    m_bCopyFrame = !m_bCopyFrame;
}

QImage CTQ580_EmuDlg::DisplayImage() {
    const int width = m_pLcd->DisplayWidth();
    const int height = m_pLcd->DisplayHeight();
    if (width <= 0 || height <= 0) {
        return {};
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    int count = 0;
    m_pLcd->RenderLcdPixels(pixels.data(), &count, m_bCopyFrame);
    return count == 0 ? QImage() : ImageFromPixels(pixels.data(), width, height);
}

void CTQ580_EmuDlg::OnCopyDisplay() {
    CopyDisplay(this, DisplayImage(), g_strAppName);
}

void CTQ580_EmuDlg::OnSaveDisplay() {
    m_strSaveFolder = DefaultSaveFolder(); // Documents once it exists, else home, every time
    SaveDisplay(this, m_strSaveFolder, g_strAppName, [this] { return DisplayImage(); });
}

void CTQ580_EmuDlg::OnCalculatorManual() {
    OpenManual(g_szStartDir, QLatin1String(kCalculatorManualName));
}

void CTQ580_EmuDlg::OnEmulatorManual() {
    OpenManual(g_szStartDir, QLatin1String(kEmulatorManualName));
}

void CTQ580_EmuDlg::OnReset() {
    RestartEngine();
    m_nColor = SetColor(3);
    m_dZoom = 1.0;
    m_nZoomIndex = kDefaultZoomIndex;
    m_pLcd->MarkDirty();
    ApplyZoom(m_dZoom);
    PaintKeypad(nullptr);
    m_menuPopup->CheckColor(ID_COLOR_PINK + m_nColor);
    m_menuPopup->CheckCopyFrame();
    m_bCopyFrame = true;
    g_nLastKey = kNoKey;
    // The log starts again with the calculator; whether it is shown is the user's setting.
    m_pKeyLog->Clear();
}

// Ctrl+R.
void CTQ580_EmuDlg::OnResetCommand() {
    OnReset();
}

void CTQ580_EmuDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
    activateWindow();
}

void CTQ580_EmuDlg::OnExit() {
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void CTQ580_EmuDlg::OnLogin() {
    if (RunLogin(this, g_strAppName, m_configuredLogin) == LoginOutcome::Closing) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

// Once, before the engine starts: the zoom, colour and frame option of the last run. A missing
// or damaged file leaves the defaults.
void CTQ580_EmuDlg::RestoreWindowState() {
    if (g_userDir.empty()) {
        return;
    }
    const std::optional<WindowState> state = ReadStateFile(g_userDir);
    if (!state || !IsWidthOfAZoomStep(state->faceWidth)) {
        return;
    }
    m_bCopyFrame = state->copyFrame;
    if (!m_bCopyFrame) {
        m_menuPopup->UncheckCopyFrame();
    }
    m_nColor = state->color;
    m_menuPopup->CheckColor(ID_COLOR_PINK + m_nColor);
    m_nZoomIndex = state->zoomIndex;
    m_pLcd->MarkDirty();
    m_dZoom = ZoomFromFaceWidth(state->faceWidth);
    ApplyZoom(m_dZoom);
    SetColor(m_nColor);
    update();
}

// Once, while closing, after the engine has stopped.
void CTQ580_EmuDlg::SaveWindowState() {
    if (g_userDir.empty()) {
        return;
    }
    WindowState state;
    state.faceWidth = m_nFaceWidth;
    state.faceHeight = m_nFaceHeight;
    state.copyFrame = m_bCopyFrame;
    state.color = m_nColor;
    state.zoomIndex = m_nZoomIndex;
    WriteStateFile(g_userDir, state);
}

// "config.cfg" in the start folder must be there and valid; it may ask for a login.
bool CTQ580_EmuDlg::ReadConfiguration() {
    const std::optional<ConfiguredLogin> config = ReadConfig(g_startDir);
    if (!config) {
        return false;
    }
    m_configuredLogin = *config;
    m_bLoginRequired = config->loginRequired;
    return true;
}

// A right click on the faceplate, the display or a key opens the context menu; the keys and the
// display leave right-button events to the window.
void CTQ580_EmuDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tq580
