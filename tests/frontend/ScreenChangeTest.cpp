// A window moved from a plain screen to one of twice the pixel density draws its artwork again
// for the new screen: faceplate and display at the new screen's pixels, sizes unchanged.
#include "WindowFixture.h"
#include "frontend/app/Folders.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QWindow>
#include <memory>

using namespace tq580;
using namespace tq580::testing;

namespace {

// Returns null when no screen has the name; initTestCase checks both names before any test
// dereferences the result.
QScreen* ScreenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}

} // namespace

class ScreenChangeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void MovingToADenserScreenDrawsTheArtworkAgain();

private:
    PrivateProfile m_profile;
    QTemporaryDir m_start;
};

void ScreenChangeTest::initTestCase() {
    QVERIFY(m_profile.Install());
    QVERIFY(ScreenNamed("plain") != nullptr && ScreenNamed("dense") != nullptr);
    QCOMPARE(ScreenNamed("plain")->devicePixelRatio(), 1.0);
    QCOMPARE(ScreenNamed("dense")->devicePixelRatio(), 2.0);
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    QVERIFY(m_start.isValid());
    QDir::setCurrent(m_start.path());
    QVERIFY(WriteConfig(m_start.path(), LoginConfig{"demo", "demo", false}));
}

void ScreenChangeTest::MovingToADenserScreenDrawsTheArtworkAgain() {
    CTQ580_EmuDlg window;
    window.winId(); // the native window, to place it on a screen
    window.windowHandle()->setScreen(ScreenNamed("plain"));
    window.OnInitDialog();
    QCOMPARE(window.FaceImage().size(), QSize(399, 670));
    // Both the screen and the position are changed. The ratio update arrives through events, hence
    // QTRY_COMPARE waiting on it.
    window.windowHandle()->setScreen(ScreenNamed("dense"));
    window.move(ScreenNamed("dense")->geometry().topLeft() + QPoint(10, 10));
    QTRY_COMPARE(window.PixelRatio(), 2.0);
    // The size in units stays 399 by 670 while the pictures double: 798 by 1340 for the faceplate
    // and 648 by 288 for the 324-by-144 display.
    QTRY_COMPARE(window.size(), QSize(399, 670));
    QCOMPARE(window.FaceImage().size(), QSize(798, 1340));
    QCOMPARE(window.PressedImage().size(), QSize(798, 1340));
    QCOMPARE(window.LcdWindow()->grab().toImage().size(), QSize(648, 288));
    window.close();
}

int main(int argc, char** argv) {
    // Two screens side by side; the second is scaled twice.
    QTemporaryFile config;
    // If the temporary config file cannot be created, main exits with 1 before the application
    // exists.
    if (!config.open()) {
        return 1;
    }
    // Each screen is 1600 by 1200 at 96 dpi. dense starts at x 1600, directly right of plain, and
    // the test moves the window into that area.
    config.write(R"({"screens": [
        {"name": "plain", "x": 0, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96,
         "logicalBaseDpi": 96},
        {"name": "dense", "x": 1600, "y": 0, "width": 1600, "height": 1200, "logicalDpi": 96,
         "logicalBaseDpi": 96}]})");
    // The file is flushed so the platform plugin finds the whole JSON on disk; config stays open
    // until main returns.
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // Both variables must be set before QApplication is constructed; the scale factors are matched
    // to screens by name.
    qputenv("QT_SCREEN_SCALE_FACTORS", "plain=1;dense=2");
    QApplication app(argc, argv);
    ScreenChangeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenChangeTest.moc"
