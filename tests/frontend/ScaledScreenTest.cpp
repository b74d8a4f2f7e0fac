// The window on a scaled desktop (QT_SCALE_FACTOR, 2 unless the environment says otherwise):
// sizes in the desktop's units follow the zoom table as on a plain screen, the pictures are
// drawn at the screen's pixels and painted one to one, and exported display images keep their
// plain size.
#include "WindowFixture.h"
#include "frontend/app/Folders.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/layout/Layout.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QTest>
#include <memory>

using namespace tq580;
using namespace tq580::testing;

namespace {

// Each dimension is multiplied by the ratio and rounded; at ratio 2, 399 by 670 becomes 798 by
// 1340.
QSize Scaled(QSize size, double ratio) {
    return {qRound(size.width() * ratio), qRound(size.height() * ratio)};
}

// Position and size are scaled separately, so at a fractional ratio the right edge can differ by
// one pixel from a scaled corner. At ratio 2, (99, 299, 60, 28) becomes (198, 598, 120, 56).
QRect Scaled(QRect rect, double ratio) {
    return {QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)), Scaled(rect.size(), ratio)};
}

} // namespace

class ScaledScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void SizesFollowTheZoomTableInTheDesktopsUnits();
    void PicturesHaveTheScreensPixelsAndArePaintedOneToOne();
    void APressedKeyIsDrawnAtTheScreensPixels();
    void ExportedDisplayKeepsItsPlainSize();

private:
    PrivateProfile m_profile;
    std::unique_ptr<QTemporaryDir> m_start;
    QString m_savedDir;
    double m_ratio = 1.0;
};

void ScaledScreenTest::initTestCase() {
    QVERIFY(m_profile.Install());
    m_ratio = qApp->devicePixelRatio();
    // This fails when QT_SCALE_FACTOR is set to 1 or less in the environment, since every
    // expectation below assumes more pixels than units.
    QVERIFY2(m_ratio > 1.0, "the desktop is not scaled");
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    // The starting folder is saved once, so cleanup can return there after each test's temporary
    // folder.
    m_savedDir = QDir::currentPath();
}

void ScaledScreenTest::init() {
    m_start = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_start->path());
    QVERIFY(WriteConfig(m_start->path(), LoginConfig{"demo", "demo", false}));
    // Removes any window state saved by an earlier test, so none is read back by this test's
    // window.
    QFile::remove(m_profile.StateFile());
}

void ScaledScreenTest::cleanup() {
    // The current folder is left before the temporary folder is deleted.
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

void ScaledScreenTest::SizesFollowTheZoomTableInTheDesktopsUnits() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QCOMPARE(window.PixelRatio(), m_ratio);
    // The window and its children are sized in the desktop's units, the same as on an unscaled
    // screen; only the pictures are multiplied by the ratio.
    QCOMPARE(window.size(), QSize(399, 670));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(38, 122, 324, 144));
    QCOMPARE(window.Button(0)->geometry(), QRect(99, 299, 60, 28));
    // A delta of 120 takes the window to 558 by 937, and 1200 takes it to 957 by 1608. The
    // display's geometry is rounded; for example, 122 * 1.4 = 170.8 gives 171.
    Wheel(window, 120);
    QCOMPARE(window.size(), QSize(558, 937));
    QCOMPARE(window.FaceImage().size(), Scaled(QSize(558, 937), m_ratio));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(53, 171, 454, 202));
    Wheel(window, 1200);
    QCOMPARE(window.size(), QSize(957, 1608));
    QCOMPARE(window.FaceImage().size(), Scaled(QSize(957, 1608), m_ratio));
    // The renderer's file holds the last picture, at the screen's pixels.
    window.FlushArtworkFiles();
    QCOMPARE(QImage(QDir(g_szUserDir).filePath(QStringLiteral("temp/svg-btn.bmp"))).size(),
             Scaled(QSize(957, 1608), m_ratio));
    window.close();
}

void ScaledScreenTest::PicturesHaveTheScreensPixelsAndArePaintedOneToOne() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QCOMPARE(window.FaceImage().size(), Scaled(QSize(399, 670), m_ratio));
    QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    painted.setDevicePixelRatio(1.0); // compared by pixels
    QCOMPARE(painted.size(), Scaled(QSize(399, 670), m_ratio));
    // The pixel rectangle is written out for ratio 2 only: 798 is 399 * 2, the full width above
    // the display.
    if (m_ratio == 2.0) {
        // Above the display the window shows the faceplate picture pixel for pixel.
        const QRect top(0, 0, 798, 200);
        QCOMPARE(painted.copy(top), window.FaceImage().copy(top));
    }
    // The display is painted at the screen's pixels too.
    const QImage lcd = window.LcdWindow()->grab().toImage();
    QCOMPARE(lcd.size(), Scaled(QSize(324, 144), m_ratio));
    QCOMPARE(window.LcdWindow()->RenderDisplay(m_ratio).size(), Scaled(QSize(324, 144), m_ratio));
    window.close();
}

void ScaledScreenTest::APressedKeyIsDrawnAtTheScreensPixels() {
    QVERIFY(WriteNopImage(QDir(m_start->path()).filePath(QStringLiteral("ZR907.sim"))));
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QTest::mouseClick(window.Button(19), Qt::LeftButton);
    QCOMPARE(g_nLastKey, 19);
    QCOMPARE(window.PressedImage().size(), window.FaceImage().size());
    const QRect key = window.Button(19)->geometry();
    // Key geometry is in units, so it is scaled to index the picture's pixels.
    const QRect keyPixels = Scaled(key, m_ratio);
    QVERIFY(window.PressedImage().copy(keyPixels) != window.FaceImage().copy(keyPixels));
    // The top 250 units of the pressed picture must equal those of the plain picture.
    const QRect top(QPoint(0, 0), Scaled(QSize(399, 250), m_ratio));
    QCOMPARE(window.PressedImage().copy(top), window.FaceImage().copy(top));
    window.close();
}

void ScaledScreenTest::ExportedDisplayKeepsItsPlainSize() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // The exported display is a plain 324 by 144, not multiplied by the screen's ratio.
    QCOMPARE(window.DisplayImage().size(), QSize(324, 144));
    Wheel(window, 1200);
    // At the largest zoom the size is rounded rather than truncated: 324 * 2.4 = 777.6 gives 778,
    // and 144 * 2.4 = 345.6 gives 346.
    QCOMPARE(window.DisplayImage().size(), QSize(778, 346));
    window.close();
}

int main(int argc, char** argv) {
    // The value is filled in only when the environment leaves it empty, and before QApplication is
    // constructed, since Qt reads the scale factor at start-up.
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) {
        qputenv("QT_SCALE_FACTOR", "2");
    }
    QApplication app(argc, argv);
    ScaledScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScaledScreenTest.moc"
