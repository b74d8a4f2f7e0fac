// The firmware image and the engine's start and restart.
#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "keypad/Keypad.h"
#include "ui/MessageBox.h"

#include <QThread>
#include <filesystem>

namespace tq580 {

bool CTQ580_EmuDlg::StartFirmware() {
    // The image is read from the start folder, the current directory at this point.
    auto image = ReadImageFile(kImageFileName);
    if (!image) {
        return false;
    }
    m_pImage = std::move(*image);
    std::error_code ignored;
    m_imagePath = std::filesystem::absolute(kImageFileName, ignored);
    m_nImageWords = static_cast<int>(m_pImage.size());
    m_pEngine->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                               CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    m_pEngine->SetKeyLimit(kMatrixKeyCount);
    m_bImagePending = true;
    if (PrepareEngine() != 0) {
        m_pEngine->StartEngine();
    }
    // The firmware clears and draws its first screen before the window shows.
    QThread::msleep(kFirmwareSettleMs);
    m_displayTimer.start();
    return true;
}

int CTQ580_EmuDlg::PrepareEngine() {
    if (m_pEngine->IsInitialized() == 0 && m_pEngine->InitEngine(0) == 0) {
        ShowMessage(this, g_strAppName, QStringLiteral("error-1"), kMbOk);
        return 0;
    }
    if (!m_bImagePending) {
        return 1;
    }
    const int ok = m_pEngine->LoadImage(m_pImage);
    m_pEngine->ResetChip(0);
    if (ok == 0) {
        ShowMessage(this, g_strAppName, QStringLiteral("error-2"), kMbOk);
        return 0;
    }
    m_bImagePending = false;
    return 1;
}

void CTQ580_EmuDlg::RestartEngine() {
    if (!m_pEngine) {
        return;
    }
    m_keys.FinishRelease();
    m_pEngine->StopEngine();
    while (!m_pEngine->IsWorkerIdle()) {
        QThread::msleep(1);
    }
    m_pEngine->ResetChip(0);
    QThread::msleep(kRestartPauseMs);
    // Without an image read at start there is nothing to load: the engine stays stopped.
    if (!m_pImage.empty()) {
        m_bImagePending = true;
        if (PrepareEngine() != 0) {
            // The model selection cleared the breakpoints; they are back before the first pass.
            if (m_debugger) {
                m_debugger->ReapplyBreakpoints();
            }
            m_pEngine->StartEngine();
        }
    }
    if (m_debugger) {
        m_debugger->OnEngineRestarted(m_imagePath);
    }
}

} // namespace tq580
