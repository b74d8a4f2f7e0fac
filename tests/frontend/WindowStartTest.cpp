// What the main window brings along from outside when it starts: the window state saved by the
// last run, and the configuration file that must be there and may ask for a login.
#include "WindowFixture.h"
#include "engine/CEmuEngine.h"
#include "frontend/app/Folders.h"
#include "frontend/login/CPwdInput.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/state/StateFile.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <QtEndian>
#include <deque>

using namespace tq580;
using namespace tq580::testing;

namespace {

// Gives an empty array when the file can't be opened, so a missing state file fails the size check
// instead of being read.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads a little-endian 32-bit field at the byte offset. The caller must have checked that four
// bytes exist there, as the size check before it does.
std::int32_t FieldAt(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

// A 1024-byte state file with the five fields little-endian at offsets 0, 4, 8, 12 and 16, zero
// after them. StateBytes(279, 468, 0, 1, 0) is the file the round-trip test expects its first run
// to save.
QByteArray StateBytes(std::int32_t width, std::int32_t height, std::int32_t frame,
                      std::int32_t color, std::int32_t zoomIndex) {
    QByteArray bytes(1024, '\0');
    const std::int32_t fields[] = {width, height, frame, color, zoomIndex};
    for (int i = 0; i < 5; ++i) {
        qToLittleEndian(fields[i], bytes.data() + 4 * i);
    }
    return bytes;
}

// One attempt at the login dialog: what is typed, and whether OK or Cancel ends it.
struct Attempt {
    QString user;
    QString password;
    // Whether the answer clicks OK (true) or Cancel (false) after typing.
    bool ok = true;
};

} // namespace

// Lets QList<Attempt> be a QTest data column.
Q_DECLARE_METATYPE(Attempt)

class WindowStartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void TheStateOfAClosedRunComesBackAtTheNextStart();
    void AStateFileThatCannotBeAppliedLeavesTheDefaults_data();
    void AStateFileThatCannotBeAppliedLeavesTheDefaults();
    void WithoutAValidConfigurationTheWindowCloses_data();
    void WithoutAValidConfigurationTheWindowCloses();
    void AConfigurationAskingForALoginOpensTheLogin_data();
    void AConfigurationAskingForALoginOpensTheLogin();

private:
    PrivateProfile m_profile;
    // A fresh start folder for each test, made current in init.
    std::unique_ptr<QTemporaryDir> m_start;
    // The current folder before any test, restored after each one.
    QString m_savedDir;
};

void WindowStartTest::initTestCase() {
    QVERIFY(m_profile.Install());
    // Every recorded message is expected to carry this name as its caption.
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    m_savedDir = QDir::currentPath();
}

void WindowStartTest::init() {
    g_shown.clear();
    // With the state file gone, each test starts from the defaults unless it writes its own.
    QFile::remove(m_profile.StateFile());
    m_start = std::make_unique<QTemporaryDir>();
    // A configuration without login, so the window starts without a dialog.
    QVERIFY(WriteConfig(m_start->path(), LoginConfig{"demo", "demo", false}));
    QDir::setCurrent(m_start->path());
}

void WindowStartTest::cleanup() {
    // Restores the saved folder before the temporary start folder is deleted, since that folder is
    // still current until then.
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

void WindowStartTest::TheStateOfAClosedRunComesBackAtTheNextStart() {
    {
        // The first run lives in its own scope, so it is gone before the state file is read.
        CTQ580_EmuDlg first;
        first.OnInitDialog();
        // A first run: the defaults.
        QCOMPARE(first.ZoomIndex(), 5);
        QCOMPARE(first.Color(), 3);
        QVERIFY(first.CopyFrame());
        // One event of delta -600, which the test expects to move five steps, from the default
        // index 5 down to index 0.
        Wheel(first, -120 * 5); // zoom 0.7
        first.OnCommand(ID_COLOR_BLUE);
        first.OnCommand(ID_COPY_WITH_FRAME);
        first.close();
    }
    const QByteArray saved = ReadAll(m_profile.StateFile());
    QCOMPARE(saved.size(), 1024);
    // Expected fields: width 279, height 468, frame 0 (copy-with-frame toggled off), colour 1
    // (blue), zoom index 0, then zeros.
    QCOMPARE(FieldAt(saved, 0), 279);
    QCOMPARE(FieldAt(saved, 4), 468);
    QCOMPARE(FieldAt(saved, 8), 0);
    QCOMPARE(FieldAt(saved, 12), 1);
    QCOMPARE(FieldAt(saved, 16), 0);
    QCOMPARE(saved.mid(20), QByteArray(1004, '\0'));

    CTQ580_EmuDlg second;
    second.OnInitDialog();
    // The zoom read back is the saved width over the default width 399 (279 / 399, about 0.7).
    QCOMPARE(second.Zoom(), 279.0 / 399.0);
    QCOMPARE(second.ZoomIndex(), 0);
    QCOMPARE(second.size(), QSize(279, 468));
    QCOMPARE(second.FaceImage().size(), QSize(279, 468));
    QCOMPARE(second.Color(), 1);
    QCOMPARE(second.Menu()->CheckedColor(), ID_COLOR_BLUE);
    QVERIFY(!second.CopyFrame());
    QVERIFY(!second.Menu()->IsCopyFrameChecked());
    // The faceplate is the blue one: a gray run at the same size draws another picture.
    const QImage blue = second.FaceImage();
    second.OnCommand(ID_COLOR_GRAY);
    // A gray faceplate at the same size must draw another picture, which shows the restored face
    // really is the blue one.
    QVERIFY(second.FaceImage() != blue);
    second.close();
}

void WindowStartTest::AStateFileThatCannotBeAppliedLeavesTheDefaults_data() {
    QTest::addColumn<QByteArray>("bytes");
    // 19 bytes is one short of the 20 that five fields take.
    QTest::newRow("shorter than its fields") << StateBytes(279, 468, 0, 1, 0).left(19);
    QTest::newRow("colour 4") << StateBytes(279, 468, 0, 4, 0);
    QTest::newRow("zoom index 11") << StateBytes(279, 468, 0, 1, 11);
    QTest::newRow("width 0") << StateBytes(0, 468, 0, 1, 0);
    QTest::newRow("width beyond every zoom step") << StateBytes(100000, 167919, 0, 1, 10);
    // Inside the range of the steps, yet no step gives these widths (one pixel of slack).
    QTest::newRow("width 500, between zoom 1 and 1.4") << StateBytes(500, 839, 0, 1, 6);
    // 500 and 337 lie inside the range of the zoom steps, yet no step gives these widths, so the
    // file is refused.
    QTest::newRow("width 337, between zoom 0.8 and 0.85") << StateBytes(337, 566, 0, 1, 3);
}

void WindowStartTest::AStateFileThatCannotBeAppliedLeavesTheDefaults() {
    QFETCH(QByteArray, bytes);
    // The profile folder may not exist before the first run, so it is created before writing.
    QVERIFY(QDir().mkpath(QFileInfo(m_profile.StateFile()).path()));
    QVERIFY(WriteBytes(m_profile.StateFile(), bytes));
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // The defaults: zoom 1 at index 5, 399 x 670, gray (3), copy with frame on.
    QCOMPARE(window.Zoom(), 1.0);
    QCOMPARE(window.ZoomIndex(), 5);
    QCOMPARE(window.size(), QSize(399, 670));
    QCOMPARE(window.Color(), 3);
    QCOMPARE(window.Menu()->CheckedColor(), ID_COLOR_GRAY);
    QVERIFY(window.CopyFrame());
    QVERIFY(window.Menu()->IsCopyFrameChecked());
    window.close();
}

void WindowStartTest::WithoutAValidConfigurationTheWindowCloses_data() {
    // An empty row means no configuration file at all.
    QTest::addColumn<QByteArray>("config"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    const auto valid = EncodeConfigFile(LoginConfig{"demo", "demo", false});
    QByteArray flipped(reinterpret_cast<const char*>(valid->data()),
                       static_cast<qsizetype>(valid->size()));
    // Flips bit 4 of byte 3 in a valid encoded file, which the test expects to make it unreadable.
    flipped[3] = static_cast<char>(flipped[3] ^ 0x10);
    QTest::newRow("flipped bit") << flipped;
    QTest::newRow("four bytes") << flipped.left(4);
}

void WindowStartTest::WithoutAValidConfigurationTheWindowCloses() {
    QFETCH(QByteArray, config);
    const QString path = QDir(m_start->path()).filePath(QLatin1String(kConfigFileName));
    // Removes the file init wrote, so the missing row really has none.
    QFile::remove(path);
    if (!config.isEmpty()) {
        QVERIFY(WriteBytes(path, config));
    }
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // Shown first, closed once start-up is over, without a message.
    QVERIFY(window.isVisible());
    // The close is posted during start-up and runs only once posted events are handled.
    Settle();
    QVERIFY(!window.isVisible());
    QVERIFY(window.Engine() == nullptr);
    QVERIFY(g_shown.empty());
    // A closed run saves its state like any other.
    QVERIFY(QFile::exists(m_profile.StateFile()));
}

void WindowStartTest::AConfigurationAskingForALoginOpensTheLogin_data() {
    // Columns: whether login is required, the answers in order, how often the dialog shows,
    // whether the window survives, and the message texts in order.
    QTest::addColumn<bool>("required");
    QTest::addColumn<QList<Attempt>>("attempts");
    QTest::addColumn<int>("openings");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<QStringList>("messages");
    const QString incorrect = QString::fromLatin1(kLoginIncorrectText);
    QTest::newRow("no login") << false << QList<Attempt>{} << 0 << true << QStringList{};
    QTest::newRow("configured pair")
        << true << QList<Attempt>{{"Operator", "s3cret"}} << 1 << true << QStringList{};
    QTest::newRow("built-in pair")
        << true << QList<Attempt>{{"quillbar", "7391046285"}} << 1 << true << QStringList{};
    // User names are compared with their case: "operator" fails once, then the right pair succeeds
    // on the second showing.
    QTest::newRow("wrong case, then right")
        << true << QList<Attempt>{{"operator", "s3cret"}, {"Operator", "s3cret"}} << 2 << true
        << QStringList{incorrect};
    QTest::newRow("cancel") << true << QList<Attempt>{{"Operator", "s3cret", false}} << 1 << false
                            << QStringList{};
    // Each failure shows the incorrect message. The third failure also shows the closing message,
    // and the window closes.
    QTest::newRow("three failures")
        << true << QList<Attempt>{{"a", "b"}, {"c", "d"}, {"e", "f"}} << 3 << false
        << QStringList{incorrect, incorrect, QString::fromLatin1(kLoginClosingText)};
}

void WindowStartTest::AConfigurationAskingForALoginOpensTheLogin() {
    QFETCH(bool, required);
    QFETCH(QList<Attempt>, attempts);
    QFETCH(int, openings);
    QFETCH(bool, staysOpen);
    QFETCH(QStringList, messages);
    QVERIFY(WriteConfig(m_start->path(), LoginConfig{"Operator", "s3cret", required}));

    // Answers are used front first. Once they run out the dialog is rejected, so an unexpected
    // extra showing can't hang the test.
    std::deque<Attempt> pending(attempts.begin(), attempts.end());
    User<CPwdInput> user([&](CPwdInput* dialog) {
        if (pending.empty()) {
            dialog->reject();
            return;
        }
        const Attempt attempt = pending.front();
        pending.pop_front();
        QTest::keyClicks(dialog->UserNameEdit(), attempt.user);
        QTest::keyClicks(dialog->PasswordEdit(), attempt.password);
        (attempt.ok ? dialog->OkButton() : dialog->CancelButton())->click();
    });
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // Right after OnInitDialog the dialog must not have shown yet.
    QCOMPARE(user.Showings(), 0); // the login opens over the running window, not during start-up
    Settle();
    // A second round runs the events posted during the first, such as the close after a cancel or
    // a third failure.
    Settle();
    QCOMPARE(user.Showings(), openings);
    QCOMPARE(window.isVisible(), staysOpen);
    QCOMPARE(window.Engine() != nullptr, staysOpen);
    QStringList shown;
    for (const ShownMessage& message : g_shown) {
        shown << message.text;
        QCOMPARE(message.caption, QStringLiteral("TQ580_Emu"));
    }
    QCOMPARE(shown, messages);
}

QTEST_MAIN(WindowStartTest)
#include "WindowStartTest.moc"
