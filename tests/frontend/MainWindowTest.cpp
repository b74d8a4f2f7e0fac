// The program's start and the main window: one instance, the application name, the start-up
// with and without a firmware image, zoom through the wheel, and a close that stops the engine
// and leaves the per-user "temp" folder empty of the program's files.
#include "WindowFixture.h"
#include "engine/CEmuEngine.h"
#include "formats/ConfigFile.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"
#include "frontend/app/Folders.h"
#include "frontend/app/SingleInstance.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <vector>

using namespace tq580;
using namespace tq580::testing;

namespace {

// Of the names ProgramTempFiles returns, which are relative to g_szUserDir (for example
// "temp/i_a.bmp"), these are the ones still on disk. An empty list means the program removed all
// of them.
QStringList ProgramFilesLeft() {
    QStringList left;
    for (const QString& file : ProgramTempFiles()) {
        if (QFile::exists(QDir(g_szUserDir).filePath(file))) {
            left << file;
        }
    }
    return left;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void AppNameIsTheProgramFileWithoutExtension();
    void ASecondInstanceIsRefused();
    void WithoutAnImageTheWindowRunsWithAnEmptyDisplay();
    void TheWheelZoomsTheWholePanel();
    void AClickPressesTheKeyAndOnRestartsTheEngine();

private:
    // m_profile and m_runtime last for the whole test case. m_start is replaced for each test and
    // serves as its current folder. m_savedDir is the folder to return to.
    QTemporaryDir m_profile;
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_start;
    QString m_savedDir;
};

void MainWindowTest::initTestCase() {
    QVERIFY(m_profile.isValid() && m_runtime.isValid());
    // Never the real profile: the per-user folder and the instance lock live in temporaries.
    qputenv("XDG_DATA_HOME", m_profile.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    // The current folder is saved so that cleanup can step out of each test's start folder before
    // that folder is deleted.
    m_savedDir = QDir::currentPath();
}

void MainWindowTest::init() {
    g_shown.clear();
    m_start = std::make_unique<QTemporaryDir>();
    // Each test starts in a new empty folder, so files one test writes there cannot reach the
    // next.
    QDir::setCurrent(m_start->path());
    // The window needs a valid configuration to stay open, and each test starts from the
    // defaults rather than the state the previous one saved.
    const auto config = EncodeConfigFile(LoginConfig{"demo", "demo", false});
    QFile configFile(QDir(m_start->path()).filePath(QLatin1String(kConfigFileName)));
    // The configuration is written into the start folder under kConfigFileName. Any encoding or
    // open failure stops the test before a window is made.
    QVERIFY(config && configFile.open(QIODevice::WriteOnly));
    configFile.write(reinterpret_cast<const char*>(config->data()),
                     static_cast<qint64>(config->size()));
    QFile::remove(QDir(m_profile.path()).filePath(QStringLiteral("TQ580/state.ini")));
}

void MainWindowTest::cleanup() {
    // The current folder is restored first, so the temporary start folder is not the working
    // directory when m_start deletes it.
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

void MainWindowTest::AppNameIsTheProgramFileWithoutExtension() {
    // Only the folder and the last extension are dropped: "emu.v2.bin" gives "emu.v2", and a name
    // without an extension stays whole.
    QCOMPARE(AppNameFromProgramPath(QStringLiteral("/opt/tq/TQ580_Emu")),
             QStringLiteral("TQ580_Emu"));
    QCOMPARE(AppNameFromProgramPath(QStringLiteral("/opt/tq/a.exe")), QStringLiteral("a"));
    QCOMPARE(AppNameFromProgramPath(QStringLiteral("emu.v2.bin")), QStringLiteral("emu.v2"));
}

void MainWindowTest::ASecondInstanceIsRefused() {
    // In the per-user folder, whatever the runtime folder.
    QCOMPARE(QString::fromStdString(SingleInstanceLockPath().parent_path().string()),
             QDir(m_profile.path()).filePath(QStringLiteral("TQ580")));
    // While the returned handle is held, a second claim fails and shows exactly one warning.
    // Resetting the handle releases the instance, so the next claim succeeds.
    auto first = ClaimSingleInstance();
    QVERIFY(first != nullptr);
    QVERIFY(g_shown.empty());
    QVERIFY(ClaimSingleInstance() == nullptr);
    QCOMPARE(g_shown.size(), std::size_t{1});
    QCOMPARE(g_shown[0].caption, QStringLiteral("TQ580_Emu"));
    QCOMPARE(g_shown[0].text, QStringLiteral("Process already exists!"));
    QCOMPARE(g_shown[0].style, unsigned{kMbIconWarning | kMbOk});
    first.reset();
    QVERIFY(ClaimSingleInstance() != nullptr);
}

void MainWindowTest::WithoutAnImageTheWindowRunsWithAnEmptyDisplay() {
    CTQ580_EmuDlg window;
    // With no firmware image in the start folder, start-up still succeeds. The worker stays idle
    // and the engine reports 0 for IsInitialized.
    QVERIFY(window.OnInitDialog());
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("TQ580_Emu"));
    // These are the default-zoom sizes that the wheel test scales from.
    QCOMPARE(window.size(), QSize(399, 670));
    QCOMPARE(window.FaceImage().size(), QSize(399, 670));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(38, 122, 324, 144));
    QCOMPARE(window.Button(0)->geometry(), QRect(99, 299, 60, 28));
    QCOMPARE(window.Button(7)->geometry(), QRect(243, 591, 129, 39));
    // Starting the window leaves the current folder unchanged, and the per-user folder is the
    // TQ580 folder under XDG_DATA_HOME.
    QCOMPARE(QDir::currentPath(), m_start->path());
    QCOMPARE(g_szUserDir, QDir(m_profile.path()).filePath(QStringLiteral("TQ580")));
    // The artwork and the renderings are in place while the window runs: the renderings follow
    // the pictures on the screen a moment later.
    QTRY_COMPARE(ProgramFilesLeft().size(), 31);
    QVERIFY(window.Engine()->IsWorkerIdle());
    QCOMPARE(window.Engine()->IsInitialized(), 0);
    window.UpdateLcd();
    QVERIFY(!window.LcdWindow()->IsLit(8, 4));

    window.close();
    // Closing the window destroys the engine and deletes every program file, but it keeps the temp
    // folder itself and does not change the current folder.
    QVERIFY(window.Engine() == nullptr);
    QVERIFY(ProgramFilesLeft().isEmpty());
    QVERIFY(QDir(g_szTempDir).exists());
    QCOMPARE(QDir::currentPath(), m_start->path());
}

void MainWindowTest::TheWheelZoomsTheWholePanel() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // One notch of 120 raises the zoom step to 6 (factor 1.4), and the faceplate, display and keys
    // all scale with it: 399×670 becomes 558×937.
    Wheel(window, 120);
    QCOMPARE(window.ZoomIndex(), 6);
    QCOMPARE(window.Zoom(), 1.4);
    QCOMPARE(window.size(), QSize(558, 937));
    QCOMPARE(window.FaceImage().size(), QSize(558, 937));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(53, 171, 454, 202));
    QCOMPARE(window.Button(0)->geometry(), QRect(139, 419, 84, 39));
    // The renderings are written out first, so the file read next is sized for the current zoom:
    // 26×8 at step 6 and 13×4 at step 0.
    window.FlushArtworkFiles();
    QCOMPARE(QImage(QDir(g_szUserDir).filePath(QStringLiteral("temp/i_a.bmp"))).size(),
             QSize(26, 8));

    Wheel(window, -240); // two notches down: step 6 to step 4
    QCOMPARE(window.ZoomIndex(), 4);
    // Ten notches down from step 4 would go below the lowest step, so the index stops at 0.
    Wheel(window, -1200);
    QCOMPARE(window.ZoomIndex(), 0);
    QCOMPARE(window.size(), QSize(279, 468));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(27, 85, 227, 101));
    QCOMPARE(window.Button(0)->geometry(), QRect(69, 209, 42, 20));
    window.FlushArtworkFiles();
    QCOMPARE(QImage(QDir(g_szUserDir).filePath(QStringLiteral("temp/i_a.bmp"))).size(),
             QSize(13, 4));
    window.close();
    QVERIFY(ProgramFilesLeft().isEmpty());
}

void MainWindowTest::AClickPressesTheKeyAndOnRestartsTheEngine() {
    // With an image present, the worker starts running, and the engine's model and word count come
    // from that image.
    QVERIFY(WriteNopImage(QDir(m_start->path()).filePath(QLatin1String(kImageFileName))));
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    CEmuEngine* engine = window.Engine();
    QVERIFY(!engine->IsWorkerIdle());
    QCOMPARE(engine->SelectedModel(), std::string("RK7030"));
    QCOMPARE(engine->ImageWords(), 128);

    QTest::mouseClick(window.Button(19), Qt::LeftButton);
    QCOMPARE(g_nLastKey, 19);
    QCOMPARE(window.PressedImage().size(), QSize(399, 670));
    // The pressed rendering differs from the plain faceplate over the key only.
    const QRect key = window.Button(19)->geometry();
    QVERIFY(window.PressedImage().copy(key) != window.FaceImage().copy(key));
    QCOMPARE(window.PressedImage().copy(0, 0, 399, 250), window.FaceImage().copy(0, 0, 399, 250));

    QTest::mouseClick(window.Button(31), Qt::LeftButton);
    // Posted events for the window are delivered before the restart is checked.
    QCoreApplication::sendPostedEvents(&window);
    QVERIFY(!engine->IsWorkerIdle()); // restarted
    QCOMPARE(engine->IsInitialized(), 1);

    window.close();
    QVERIFY(ProgramFilesLeft().isEmpty());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
