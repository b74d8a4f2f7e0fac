#include "frontend/window/CTQ580_EmuDlg.h"

#include "engine/CEmuEngine.h"
#include "export/SaveDisplay.h"
#include "export/SaveRecording.h"
#include "frontend/app/Folders.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/EmuEvents.h"
#include "frontend/keys/KeyboardMap.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/renderer/ArtworkResources.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QThread>

namespace tq580 {

CTQ580_EmuDlg::CTQ580_EmuDlg(QWidget* parent)
    : QWidget(parent), m_nZoomIndex(kDefaultZoomIndex),
      m_keys(this, [this](int key) { RenderPressed(key); }), m_keyboard(this, this) {
    g_nLastKey = kNoKey;
    for (int k = 0; k < static_cast<int>(m_buttons.size()); ++k) {
        m_buttons[static_cast<std::size_t>(k)] =
            new CxSkinButton(kFirstButtonId + k, &m_keys, this);
    }
    m_displayTimer.setInterval(kDisplayTimerPeriodMs);
    m_displayTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_displayTimer, &QTimer::timeout, this, [this] {
        UpdateLcd();
        RecordRefresh();
    });
    m_keyUpTimer.setSingleShot(true);
    m_keyUpTimer.setInterval(kKeyUpDelayMs);
    connect(&m_keyUpTimer, &QTimer::timeout, this, [this] { PaintKeypad(nullptr); });
    // The faceplate is painted whole on every paint: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    qApp->installEventFilter(&m_keyboard);
    m_pEngine = std::make_unique<CEmuEngine>();
    InstallStopHandler();
}

CTQ580_EmuDlg::~CTQ580_EmuDlg() {
    qApp->removeEventFilter(&m_keyboard);
    if (!m_bClosed) {
        OnClose();
    }
}

bool CTQ580_EmuDlg::OnInitDialog() {
    hide();
    g_startDir = CurrentFolder();
    g_szStartDir = ShownPath(g_startDir);
    if (CreateUserFolders() && TempFolderUsable()) {
        ScopedCurrentDir userDir(g_userDir);
        CreateArtworkFiles();
    } else if (!g_strTempRefusal.isEmpty()) {
        ShowMessage(this, g_strAppName,
                    QStringLiteral("The artwork folder cannot be used:\n%1\n\nThe calculator "
                                   "is drawn without it, and nothing in that folder is touched.")
                        .arg(g_strTempRefusal),
                    kMbIconWarning | kMbOk);
    }
    const QImage icon = QImage::fromData(ArtworkResource(kAppIconResource));
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
    BuildMenus();
    m_bDeferFace = true;
    StartRenderer();
    // The faceplate is rendered at the size asked for, or not at all: the base size is the
    // artwork's.
    m_nBaseFaceWidth = kBaseFaceWidth;
    m_nBaseFaceHeight = kBaseFaceHeight;
    m_nFaceWidth = m_nBaseFaceWidth;
    m_nFaceHeight = m_nBaseFaceHeight;
    setWindowTitle(g_strAppName);
    CreateSegmentImages();
    CreateLcdWindow();
    RestoreWindowState();
    RestoreKeyLog();
    StartFaceJob();
    StartFirmware();
    FinishFaceJob();
    m_strSaveFolder = DefaultSaveFolder();
    show();
    // Handled once start-up is over: a failed configuration closes a running window, the login
    // opens over a running calculator.
    if (!ReadConfiguration()) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (m_bLoginRequired) {
        QCoreApplication::postEvent(this, new QEvent(WM_EMU_LOGIN));
    }
    return true;
}

bool CTQ580_EmuDlg::event(QEvent* event) {
    if (event->type() == WM_EMU_KEYDOWN) {
        OnKeyDownMessage(static_cast<EmuKeyEvent*>(event)->Key());
        return true;
    }
    if (event->type() == WM_EMU_KEYUP) {
        OnKeyUpMessage();
        return true;
    }
    if (event->type() == WM_EMU_LOGIN) {
        OnLogin();
        return true;
    }
    if (event->type() == QEvent::ScreenChangeInternal) {
        // On another screen its pixel ratio may differ (checked again at every paint), and the
        // window keeps its size in the desktop's units, which the platform may have scaled.
        FollowPixelRatio();
        QMetaObject::invokeMethod(
            this, [this] { resize(WindowSize()); }, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void CTQ580_EmuDlg::closeEvent(QCloseEvent* event) {
    if (!m_bClosed) {
        OnClose();
    }
    event->accept();
}

void CTQ580_EmuDlg::OnClose() {
    m_bClosed = true;
    m_displayTimer.stop();
    m_keyUpTimer.stop();
    // A recording under way keeps what it has.
    if (m_recorder) {
        StopRecording();
    }
    if (!g_startDir.empty()) {
        std::error_code ignored;
        std::filesystem::current_path(g_startDir, ignored);
    }
    // The debugger reads the engine: it goes first.
    delete m_debugger;
    if (m_pEngine) {
        // A key still held is released while the chip can take it.
        m_keys.FinishRelease();
        m_pEngine->StopEngine();
        while (!m_pEngine->IsWorkerIdle()) {
            QThread::msleep(100);
        }
        SaveWindowState();
        m_pEngine.reset();
    }
    m_pKeypadImage = nullptr;
    // The files about to be deleted are not written any more.
    m_files.Drop();
    m_bmpFace = QImage();
    m_bmpPressed = QImage();
    DeleteProgramTempFiles();
}

} // namespace tq580
