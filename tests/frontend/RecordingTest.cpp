// "Record…" in the main window on the demo firmware: the display recorded as the window shows
// it, frame by frame, into a GIF that decodes to the window's display image; the file dialog,
// the extension rules, the check mark and the shortcut.
#include "WindowFixture.h"
#include "display/DisplayPicture.h"
#include "engine/CEmuEngine.h"
#include "export/SaveRecording.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "recording/GifDecode.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTest>
#include <chrono>
#include <memory>

using namespace tq580;
using namespace tq580::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kKey1 = 23;
constexpr int kKey2 = 24;
constexpr int kKeyPlus = 26;
constexpr int kKeyEquals = 7;
constexpr int kGreyTolerance = 16;
constexpr std::size_t kExactPercent = 95;

test::DecodedGif DecodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return test::DecodeGif(file.readAll().toStdString());
}

// Answers every file dialog by choosing `path`, noting what it showed.
class FileUser {
public:
    explicit FileUser(QString path)
        : m_path(std::move(path)), m_user([this](QFileDialog* dialog) {
              m_title = dialog->windowTitle();
              m_proposed = dialog->selectedFiles().value(0);
              m_filters = dialog->nameFilters();
              dialog->selectFile(m_path);
              static_cast<QDialog*>(dialog)->accept();
          }) {}
    int Showings() const { return m_user.Showings(); }
    QString m_title;
    QString m_proposed;
    QStringList m_filters;

private:
    QString m_path;
    User<QFileDialog> m_user;
};

} // namespace

class RecordingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void TheRecordingEndsWithTheWindowsDisplay();
    void TheDialogNamesTheFileAndTheShortcutStops();
    void RefusedNamesStartNothing();
    void AnUnwritablePlaceShowsAtTheStartAndAFailedSaveOffersAnother();
    void RecordingPaths();
    void TheToolsPictureIsTheWindowsAtZoom1();

private:
    std::unique_ptr<CTQ580_EmuDlg> StartWindow() {
        auto window = std::make_unique<CTQ580_EmuDlg>();
        window->OnInitDialog();
        return window;
    }

    const StartFolder& Start() const { return m_setUp.Start(); }

    FileTestSetUp m_setUp{QStringLiteral(TQ580_DEMO_DIR)};
};

void RecordingTest::initTestCase() {
    QVERIFY(m_setUp.Install());
}

void RecordingTest::init() {
    QVERIFY(m_setUp.StartTest());
}

void RecordingTest::cleanup() {
    m_setUp.EndTest();
}

void RecordingTest::TheRecordingEndsWithTheWindowsDisplay() {
    const auto window = StartWindow();
    CEmuEngine& engine = *window->Engine();
    const ContextMenu& menu = *window->Menu();
    QVERIFY(!menu.IsRecordingChecked());
    const QString path = Start().File("sum.gif");
    window->StartRecording(path);
    QVERIFY(window->IsRecording());
    QVERIFY(menu.IsRecordingChecked());

    const QImage start = window->DisplayImage();
    for (int key : {kKey1, kKeyPlus, kKey2, kKeyEquals}) {
        QTest::mouseClick(window->Button(key), Qt::LeftButton);
        QTest::qWait(100);
    }
    QTRY_COMPARE_WITH_TIMEOUT(DigitLine(engine), std::string("         3"), kDisplayWaitMs);

    // The chip stands still for the comparison; the next refreshes see it.
    engine.Pause();
    QVERIFY(engine.Debug().WaitUntilParked(30s));
    QTest::qWait(50);
    window->OnCommand(ID_RECORD_DISPLAY); // the second use stops
    QVERIFY(!window->IsRecording());
    QVERIFY(!menu.IsRecordingChecked());
    QVERIFY(g_shown.empty());
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tmp")));

    const test::DecodedGif gif = DecodeFile(path);
    QVERIFY(gif.ok);
    QVERIFY(gif.frames.size() >= 2);
    const RgbPicture now = PictureFromImage(window->DisplayImage());
    QCOMPARE(gif.width, now.width);
    QCOMPARE(gif.height, now.height);
    QVERIFY(gif.frames.back().picture == now);
    QVERIFY(gif.frames.front().picture == PictureFromImage(start));
    QCOMPARE(now.At(0, 0), 0u); // "Copy with Frame" is on: the frame is recorded too
    for (const test::DecodedFrame& frame : gif.frames) {
        QVERIFY(frame.delay >= 1);
    }
    QVERIFY(engine.Debug().Command(Debugger::Goal::Run));
}

void RecordingTest::TheDialogNamesTheFileAndTheShortcutStops() {
    const auto window = StartWindow();
    FileUser user(Start().File("clip")); // no extension: .gif is added
    window->OnCommand(ID_RECORD_DISPLAY);
    QCOMPARE(user.Showings(), 1);
    QCOMPARE(user.m_title, QStringLiteral("Save As"));
    QCOMPARE(QFileInfo(user.m_proposed).fileName(), QStringLiteral("recording"));
    QCOMPARE(user.m_filters, QStringList{QStringLiteral("GIF (*.gif)")});
    QVERIFY(window->IsRecording());

    QTest::mouseClick(window->Button(kKey1), Qt::LeftButton);
    QTest::qWait(200);
    QKeyEvent stop(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(window.get(), &stop);
    QVERIFY(!window->IsRecording());
    QCOMPARE(user.Showings(), 1); // stopping asks nothing
    const test::DecodedGif gif = DecodeFile(Start().File("clip.gif"));
    QVERIFY(gif.ok);
    QVERIFY(!gif.frames.empty());
}

void RecordingTest::RefusedNamesStartNothing() {
    const auto window = StartWindow();
    {
        FileUser user(Start().File("clip.png"));
        window->OnCommand(ID_RECORD_DISPLAY);
        QVERIFY(!window->IsRecording());
        QCOMPARE(g_shown.size(), std::size_t{1});
        QCOMPARE(g_shown[0].text, QStringLiteral("Don't save a display recording as clip.png"));
    }

    // An existing file is replaced only when the user says yes; the stand-in answers OK.
    QVERIFY(WriteBytes(Start().File("old.gif"), "kept"));
    FileUser again(Start().File("old.gif"));
    window->OnCommand(ID_RECORD_DISPLAY);
    QVERIFY(!window->IsRecording());
    QCOMPARE(g_shown.size(), std::size_t{2});
    QVERIFY(g_shown[1].text.contains(QStringLiteral("Do you want to replace it?")));
    QFile old(Start().File("old.gif"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("kept"));
}

// The file is made when the recording starts, so a folder it cannot go to shows at once; when
// saving fails at the end (the folder went away meanwhile), the frames are kept and another
// place is offered.
void RecordingTest::AnUnwritablePlaceShowsAtTheStartAndAFailedSaveOffersAnother() {
    const auto window = StartWindow();
    QVERIFY(!window->StartRecording(Start().File("nodir/clip.gif")));
    QVERIFY(!window->IsRecording());
    QCOMPARE(g_shown.size(), std::size_t{1});
    QVERIFY2(
        g_shown[0].text.startsWith(QStringLiteral("The display cannot be recorded as clip.gif.\n")),
        qPrintable(g_shown[0].text));
    QVERIFY(g_shown[0].text.contains(QStringLiteral("does not exist")));

    QVERIFY(QDir().mkpath(Start().File("sub")));
    QVERIFY(window->StartRecording(Start().File("sub/clip.gif")));
    QTest::mouseClick(window->Button(kKey1), Qt::LeftButton);
    QTest::qWait(100);
    QVERIFY(QDir(Start().File("sub")).removeRecursively());
    g_shown.clear();
    g_answer = kIdYes;
    FileUser user(Start().File("elsewhere.gif"));
    QCOMPARE(window->StopRecording(), QString());
    QVERIFY(!window->IsRecording());
    QCOMPARE(g_shown.size(), std::size_t{1});
    QVERIFY(g_shown[0].text.contains(QStringLiteral("Do you want to save it in another place?")));
    QCOMPARE(user.Showings(), 1);
    const test::DecodedGif gif = DecodeFile(Start().File("elsewhere.gif"));
    QVERIFY(gif.ok);
    QVERIFY(!gif.frames.empty());

    // Answered no, the recording is given up with the reason.
    QVERIFY(QDir().mkpath(Start().File("sub")));
    QVERIFY(window->StartRecording(Start().File("sub/again.gif")));
    QVERIFY(QDir(Start().File("sub")).removeRecursively());
    g_shown.clear();
    g_answer = kIdNo;
    QVERIFY(!window->StopRecording().isEmpty());
    QCOMPARE(g_shown.size(), std::size_t{1});
    QCOMPARE(user.Showings(), 1);
}

void RecordingTest::RecordingPaths() {
    const struct {
        const char* chosen;
        const char* path; // null: refused
    } rows[] = {
        {"/d/clip", "/d/clip.gif"},     {"/d/clip.gif", "/d/clip.gif"},
        {"/d/clip.GIF", "/d/clip.gif"}, {"/d/.hidden", "/d/.hidden.gif"},
        {"/d/clip.png", nullptr},       {"/d/clip.gif.txt", nullptr},
        {"/d.x/clip", "/d.x/clip.gif"},
    };
    for (const auto& row : rows) {
        const std::optional<QString> path = ResolveRecordingPath(QString::fromLatin1(row.chosen));
        QCOMPARE(path.has_value(), row.path != nullptr);
        if (row.path != nullptr) {
            QCOMPARE(*path, QString::fromLatin1(row.path));
        }
    }
}

// The command-line tool draws the display without Qt from the same artwork; the icons'
// anti-aliased edges are its own rasterisation, so grey levels may differ a little.
void RecordingTest::TheToolsPictureIsTheWindowsAtZoom1() {
    const auto window = StartWindow();
    window->ApplyZoom(1.0);
    CLCDWnd& lcd = *window->LcdWindow();
    std::array<std::uint32_t, CLCDWnd::kReadoutWords> everything{};
    everything.fill(0xFFFFFFFFu);
    for (const bool all : {false, true}) {
        std::array<std::uint32_t, CLCDWnd::kReadoutWords> readout{};
        if (all) {
            readout = everything;
        }
        lcd.ApplyReadout(readout);
        const RgbPicture windows = PictureFromImage(lcd.RenderDisplay());
        const RgbPicture tools = RenderDisplayPicture(LitSegments(readout));
        QCOMPARE(tools.width, windows.width);
        QCOMPARE(tools.height, windows.height);
        int largest = 0;
        std::size_t exact = 0;
        for (std::size_t i = 0; i < tools.pixels.size(); ++i) {
            const int a = static_cast<int>(tools.pixels[i] & 0xFF);
            const int b = static_cast<int>(windows.pixels[i] & 0xFF);
            largest = std::max(largest, a > b ? a - b : b - a);
            if (tools.pixels[i] == windows.pixels[i]) {
                ++exact;
            }
        }
        qInfo() << "all lit" << all << "largest difference" << largest << "exact" << exact << "of"
                << tools.pixels.size();
        QVERIFY(largest <= kGreyTolerance);
        // Everything lit: the icons' edges, where the rasterisations may differ by a grey level
        // or a few, are as many as they can be.
        QVERIFY(exact * 100 >= tools.pixels.size() * kExactPercent);
    }
}

QTEST_MAIN(RecordingTest)
#include "RecordingTest.moc"
