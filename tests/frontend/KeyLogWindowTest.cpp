// The key log in the main window: mouse clicks and PC keys land in it once per press and in
// order, Reset clears it, Ctrl+K and the Tools item show and hide its strip under the faceplate
// and the choice outlives the window, and the display's copies and files never show it.
#include "WindowFixture.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/keylog/KeyLogSetting.h"
#include "frontend/keylog/KeyLogStrip.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

using namespace tq580;
using namespace tq580::testing;
using Labels = std::vector<std::string>;

namespace {

// Key indices of the faceplate.
constexpr int kKey1 = 23;
constexpr int kKey2 = 24;
constexpr int kKey3 = 25;
constexpr int kKey4 = 18;
constexpr int kKeyPlus = 26;
constexpr int kKeyEquals = 7;
constexpr int kKeyTimes = 21;

QImage ClipboardPng() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data == nullptr ? QImage() : QImage::fromData(data->data(QStringLiteral("image/png")));
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

void CtrlK(QWidget& window) {
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    Settle();
}

} // namespace

class KeyLogWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ClicksAndKeysAreLoggedOncePerPressInOrder();
    void ResetClearsTheLogAndKeepsTheStrip();
    void TheStripRepaintsOnlyWhenAKeyFades();
    void TheToggleShowsTheStripAndOutlivesTheWindow();
    void CopiesAndFilesOfTheDisplayLeaveTheStripOut();
    void TheStripShowsTheKeysOfASum();

private:
    QString SettingsFile() const;

    PrivateProfile m_profile;
    std::unique_ptr<QTemporaryDir> m_start;
    QString m_savedDir;
};

void KeyLogWindowTest::initTestCase() {
    QVERIFY(m_profile.Install());
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    m_savedDir = QDir::currentPath();
}

QString KeyLogWindowTest::SettingsFile() const {
    return QFileInfo(m_profile.StateFile()).dir().filePath(QLatin1String(kSettingsFileName));
}

void KeyLogWindowTest::init() {
    g_shown.clear();
    QFile::remove(m_profile.StateFile());
    QFile::remove(SettingsFile());
    m_start = std::make_unique<QTemporaryDir>();
    QVERIFY(WriteConfig(m_start->path(), LoginConfig{"demo", "demo", false}));
    QVERIFY(WriteNopImage(QDir(m_start->path()).filePath(QLatin1String(kImageFileName))));
    QDir::setCurrent(m_start->path());
}

void KeyLogWindowTest::cleanup() {
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

void KeyLogWindowTest::ClicksAndKeysAreLoggedOncePerPressInOrder() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    CtrlK(window);
    const KeyLog& log = window.KeyLogWindow()->Log();
    QVERIFY(log.Empty());

    QTest::mouseClick(window.Button(kKey1), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Plus);
    QTest::mouseClick(window.Button(kKey2), Qt::LeftButton);
    // A held key's repeats, a release, a right click's menu and Ctrl+K press nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"), true);
    QCoreApplication::sendEvent(&window, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
    QCoreApplication::sendEvent(&window, &release);
    {
        User<QMenu> user([](QMenu* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        QTest::mouseClick(window.Button(kKey3), Qt::RightButton);
        QCOMPARE(user.Showings(), 1);
    }
    CtrlK(window);
    CtrlK(window);
    QTest::keyClick(&window, Qt::Key_Asterisk);
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::mouseClick(window.Button(kKeyEquals), Qt::LeftButton);
    Settle();
    QCOMPARE(log.Labels(), (Labels{"1", "+", "2", "\u00d7", "=", "="}));

    // A long session keeps the last twelve.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(&window, static_cast<Qt::Key>(Qt::Key_0 + i));
    }
    Settle();
    QCOMPARE(log.Labels(), (Labels{"=", "=", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QVERIFY(window.KeyLogShown());
}

void KeyLogWindowTest::ResetClearsTheLogAndKeepsTheStrip() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    CtrlK(window);
    const KeyLog& log = window.KeyLogWindow()->Log();
    QTest::mouseClick(window.Button(kKeyTimes), Qt::LeftButton);
    Settle();
    QCOMPARE(log.Size(), std::size_t{1});

    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QVERIFY(log.Empty());
    QTest::mouseClick(window.Button(kKey4), Qt::LeftButton);
    Settle();
    QCOMPARE(log.Labels(), (Labels{"4"}));
    window.OnCommand(ID_RESET);
    QVERIFY(log.Empty());
    // Reset leaves the user's choice: the strip stays, at zoom 1.
    QVERIFY(window.KeyLogShown());
    QVERIFY(window.KeyLogWindow()->isVisible());
    QCOMPARE(window.size(), QSize(399, 670 + 44));
}

void KeyLogWindowTest::TheStripRepaintsOnlyWhenAKeyFades() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    CtrlK(window);
    KeyLogStrip* strip = window.KeyLogWindow();
    QCOMPARE(strip->NextFadeRepaintMs(), -1);
    QTest::mouseClick(window.Button(kKey4), Qt::LeftButton);
    Settle();
    // A fresh key keeps its strength until it starts to fade: one timer for that moment, not a
    // repaint every tenth of a second.
    // (Qt's coarse timers may fire up to 5 % late.)
    const int wait = strip->NextFadeRepaintMs();
    QVERIFY2(wait > 2000 && wait <= 4200, qPrintable(QString::number(wait)));
    // Hidden or cleared, nothing is left to repaint.
    CtrlK(window);
    QCOMPARE(strip->NextFadeRepaintMs(), -1);
    CtrlK(window);
    QVERIFY(strip->NextFadeRepaintMs() > 0);
    window.OnCommand(ID_RESET);
    QCOMPARE(strip->NextFadeRepaintMs(), -1);
}

void KeyLogWindowTest::TheToggleShowsTheStripAndOutlivesTheWindow() {
    {
        CTQ580_EmuDlg window;
        window.OnInitDialog();
        KeyLogStrip* strip = window.KeyLogWindow();
        // A first run: hidden, the window as before.
        QVERIFY(!window.KeyLogShown());
        QVERIFY(!strip->isVisible());
        QVERIFY(!window.Menu()->IsKeyLogChecked());
        QCOMPARE(window.size(), QSize(399, 670));

        const int lastKey = g_nLastKey;
        CtrlK(window);
        QVERIFY(window.KeyLogShown());
        QVERIFY(strip->isVisible());
        QVERIFY(window.Menu()->IsKeyLogChecked());
        QCOMPARE(window.size(), QSize(399, 670 + 44));
        QCOMPARE(strip->geometry(), QRect(0, 670, 399, 44));
        QCOMPARE(window.LcdWindow()->geometry(), QRect(38, 122, 324, 144));
        // Ctrl+K is a command, not a calculator key.
        QCOMPARE(g_nLastKey, lastKey);
        QVERIFY(strip->Log().Empty());

        // The strip follows the zoom.
        Wheel(window, 120);
        QCOMPARE(window.size(), QSize(558, 937 + 62));
        QCOMPARE(strip->geometry(), QRect(0, 937, 558, 62));
    }
    QVERIFY(QFile::exists(SettingsFile()));
    QCOMPARE(QFileInfo(m_profile.StateFile()).size(), qint64(1024));
    {
        // The next window starts with it, and the menu item hides it.
        CTQ580_EmuDlg window;
        window.OnInitDialog();
        QVERIFY(window.KeyLogShown());
        QVERIFY(window.KeyLogWindow()->isVisible());
        QVERIFY(window.Menu()->IsKeyLogChecked());
        // The saved width gives the zoom back (558 / 399, a hair under 1.4).
        const QSize face = window.FaceSize();
        QCOMPARE(face.width(), 558);
        QCOMPARE(window.size(), face + QSize(0, 62));
        QCOMPARE(window.KeyLogWindow()->geometry(),
                 QRect(QPoint(0, face.height()), QSize(558, 62)));

        User<QMenu> user([&](QMenu* shown) {
            if (shown == window.Menu()->Popup()) {
                shown->setActiveAction(window.Menu()->ItemAt(kToolsSubmenuPosition));
                QTest::keyClick(shown, Qt::Key_Right);
            } else {
                shown->setActiveAction(window.Menu()->ToolsItemAt(kKeyLogToolPosition));
                QTest::keyClick(shown, Qt::Key_Return);
            }
        });
        window.ShowContextMenu(window.mapToGlobal(QPoint(100, 400)));
        // The mark is the command's to change.
        QVERIFY(window.Menu()->IsKeyLogChecked());
        Settle();
        QVERIFY(!window.KeyLogShown());
        QVERIFY(!window.KeyLogWindow()->isVisible());
        QVERIFY(!window.Menu()->IsKeyLogChecked());
        QCOMPARE(window.size(), face);
    }
    {
        CTQ580_EmuDlg window;
        window.OnInitDialog();
        QVERIFY(!window.KeyLogShown());
        QCOMPARE(window.size(), window.FaceSize());
        QCOMPARE(window.FaceSize().width(), 558);
    }
}

void KeyLogWindowTest::CopiesAndFilesOfTheDisplayLeaveTheStripOut() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QGuiApplication::clipboard()->clear();
    window.OnCommand(ID_COPY_DISPLAY);
    const QImage plain = ClipboardPng();
    QCOMPARE(plain.size(), QSize(324, 144));

    window.OnCommand(ID_KEY_LOG);
    QTest::mouseClick(window.Button(kKey1), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Plus);
    Settle();
    QCOMPARE(window.KeyLogWindow()->Log().Size(), std::size_t{2});

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Rgb(ClipboardPng()), Rgb(plain));
    QCOMPARE(Rgb(window.DisplayImage()), Rgb(plain));

    const QString target = QDir(m_start->path()).filePath(QStringLiteral("shot.png"));
    User<QFileDialog> user([&](QFileDialog* dialog) {
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept();
    });
    window.OnCommand(ID_SAVE_DISPLAY);
    QCOMPARE(user.Showings(), 1);
    QCOMPARE(Rgb(QImage(target)), Rgb(plain));
    QVERIFY(g_shown.empty());
}

// The demo firmware adds 123 and 4 while the strip shows the keys. With TQ580_KEY_LOG_SHOT set
// to a file name, the window is saved there as a picture for the manual.
void KeyLogWindowTest::TheStripShowsTheKeysOfASum() {
    const QString image = QDir(m_start->path()).filePath(QLatin1String(kImageFileName));
    QFile::remove(image);
    QVERIFY(QFile::copy(QStringLiteral(TQ580_DEMO_DIR "/") + QLatin1String(kImageFileName), image));
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    window.OnCommand(ID_KEY_LOG);
    const QImage start = window.DisplayImage();
    for (int key : {kKey1, kKey2, kKey3, kKeyPlus, kKey4, kKeyEquals}) {
        QTest::mouseClick(window.Button(key), Qt::LeftButton);
        QTest::qWait(150);
    }
    QTRY_COMPARE_WITH_TIMEOUT(DigitLine(*window.Engine()), std::string("       127"),
                              kDisplayWaitMs);
    QTRY_VERIFY(window.DisplayImage() != start); // and the window has drawn it
    QCOMPARE(window.KeyLogWindow()->Log().Labels(), (Labels{"1", "2", "3", "+", "4", "="}));

    const QImage picture = window.grab().toImage();
    QCOMPARE(picture.size(), QSize(399, 670 + 44));
    // Under the faceplate the strip's dark band, with the keys at its right.
    QCOMPARE(picture.pixel(2, 672) & 0xFFFFFFu, 0x26282Bu);
    QVERIFY((picture.pixel(390, 692) & 0xFFFFFFu) != 0x26282Bu);
    const QString shot = qEnvironmentVariable("TQ580_KEY_LOG_SHOT");
    if (!shot.isEmpty()) {
        QVERIFY(picture.save(shot));
    }
}

QTEST_MAIN(KeyLogWindowTest)
#include "KeyLogWindowTest.moc"
