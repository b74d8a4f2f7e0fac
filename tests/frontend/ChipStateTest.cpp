// "Save State…" and "Load State…" through the main window on the demo firmware: a saved state
// comes back exactly, chip and display; refused files change nothing and leave the calculator
// running; the dialogs, the overwrite question, write failures and the keyboard shortcuts.
#include "WindowFixture.h"
#include "engine/CEmuEngine.h"
#include "engine/Snapshot.h"
#include "export/ChipStateFiles.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/debugger/DebuggerWindow.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"

#include <QFileDialog>
#include <QProcess>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace tq580;
using namespace tq580::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kKey1 = 23;
constexpr int kKey2 = 24;
constexpr int kKey3 = 25;
constexpr int kKeyPlus = 26;

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The worker parked by the test, so that the chip stands still while it is compared.
void Park(CEmuEngine& engine) {
    engine.Pause();
    QVERIFY(engine.Debug().WaitUntilParked(30s));
}

void Unpark(CEmuEngine& engine) {
    QVERIFY(engine.Debug().Command(Debugger::Goal::Run));
}

// What the user did in a file dialog.
struct DialogSeen {
    QString title;
    QString proposed; // the file selected when it opened
    QStringList filters;
    QString directory;
};

// Answers every file dialog by choosing `path` (cancelling when empty).
class FileUser {
public:
    explicit FileUser(QString path)
        : m_path(std::move(path)), m_user([this](QFileDialog* dialog) {
              m_seen.push_back({dialog->windowTitle(), dialog->selectedFiles().value(0),
                                dialog->nameFilters(), dialog->directory().absolutePath()});
              if (m_path.isEmpty()) {
                  dialog->reject();
                  return;
              }
              dialog->selectFile(m_path);
              static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it, QDialog does not
              if (dialog->isVisible()) {
                  dialog->reject(); // the dialog refused the name: the test sees no command
              }
              if (m_afterAnswer) {
                  m_afterAnswer();
              }
          }) {}
    void Choose(const QString& path) { m_path = path; }
    // Runs once the dialog has been answered, before the command goes on.
    void AfterAnswer(std::function<void()> action) { m_afterAnswer = std::move(action); }
    const std::vector<DialogSeen>& Seen() const { return m_seen; }

private:
    QString m_path;
    std::function<void()> m_afterAnswer;
    std::vector<DialogSeen> m_seen;
    User<QFileDialog> m_user;
};

} // namespace

class ChipStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ASavedStateComesBackWithItsDisplay();
    void ARefusedFileChangesNothingAndTheCalculatorRunsOn();
    void SaveAsksBeforeReplacingAndReportsWhyItFailed();
    void TheShortcutsOpenTheDialogs();
    void AStateSavedByTheToolLoadsInTheWindow();
    void StateFileNames();

private:
    std::unique_ptr<CTQ580_EmuDlg> StartWindow();

    const StartFolder& Start() const { return m_setUp.Start(); }

    FileTestSetUp m_setUp{QStringLiteral(TQ580_DEMO_DIR)};
};

void ChipStateTest::initTestCase() {
    QVERIFY(m_setUp.Install());
}

void ChipStateTest::init() {
    QVERIFY(m_setUp.StartTest());
}

void ChipStateTest::cleanup() {
    m_setUp.EndTest();
}

std::unique_ptr<CTQ580_EmuDlg> ChipStateTest::StartWindow() {
    auto window = std::make_unique<CTQ580_EmuDlg>();
    window->OnInitDialog();
    return window;
}

void ChipStateTest::ASavedStateComesBackWithItsDisplay() {
    const auto window = StartWindow();
    CEmuEngine& engine = *window->Engine();
    const QImage start = window->DisplayImage();
    for (int key : {kKey1, kKey2}) {
        QTest::mouseClick(window->Button(key), Qt::LeftButton);
    }
    QTRY_VERIFY(window->DisplayImage() != start);
    QTest::qWait(300); // the firmware has drawn both digits

    const QString path = Start().File("twelve.tq580state");
    FileUser user(path);
    Park(engine);
    window->OnCommand(ID_SAVE_STATE);
    QCOMPARE(user.Seen().size(), std::size_t{1});
    QCOMPARE(user.Seen()[0].title, QStringLiteral("Save State"));
    const QByteArray saved = ReadAll(path);
    QCOMPARE(saved, Bytes(SaveSnapshot(engine))); // the parked chip, as it is
    window->UpdateLcd();
    const QImage savedDisplay = window->DisplayImage();
    Unpark(engine);

    for (int key : {kKeyPlus, kKey3}) {
        QTest::mouseClick(window->Button(key), Qt::LeftButton);
    }
    QTRY_VERIFY(window->DisplayImage() != savedDisplay);
    QTest::qWait(300);

    // Loaded into a parked chip: chip and display are the saved ones.
    Park(engine);
    window->OnCommand(ID_LOAD_STATE);
    QCOMPARE(user.Seen().size(), std::size_t{2});
    QCOMPARE(user.Seen()[1].title, QStringLiteral("Load State"));
    QVERIFY(g_shown.empty());
    QCOMPARE(Bytes(SaveSnapshot(engine)), saved);
    QCOMPARE(window->DisplayImage(), savedDisplay);
    Unpark(engine);

    // Loaded into a running calculator, which goes on from the saved state: "3" after "12".
    QTest::mouseClick(window->Button(kKey3), Qt::LeftButton);
    QTRY_VERIFY(window->DisplayImage() != savedDisplay);
    window->OnCommand(ID_LOAD_STATE);
    QVERIFY(g_shown.empty());
    QVERIFY(!engine.IsWorkerIdle());
    QVERIFY(!engine.Debug().IsParked());
    const std::uint64_t passes = engine.Passes();
    QTRY_VERIFY(engine.Passes() > passes + 1000);
    QCOMPARE(user.Seen()[2].directory, Start().Path()); // the folder of the last state file
    // The parks of the commands (and of this test) are no reason to open the debugger.
    QVERIFY(window->Debugger() == nullptr);
}

void ChipStateTest::ARefusedFileChangesNothingAndTheCalculatorRunsOn() {
    const auto window = StartWindow();
    CEmuEngine& engine = *window->Engine();
    const QString good = Start().File("good.tq580state");
    FileUser user(good);
    window->OnCommand(ID_SAVE_STATE);
    QByteArray bytes = ReadAll(good);
    QVERIFY(!bytes.isEmpty());

    // The same image on a chip of another model.
    CEmuEngine other;
    other.ConfigureEngine("RK7030P", CEmuEngine::kFrontPanelBanks, CEmuEngine::kFrontPanelLcdBanks,
                          CEmuEngine::kFrontPanelLcdColumns);
    other.InitEngine(0);
    auto image = ReadImageFile(kImageFileName);
    QVERIFY(image.has_value());
    other.LoadImage(*image);
    other.ResetChip(0);

    QByteArray changed = bytes;
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason; // in the message
    };
    const std::vector<Case> cases = {
        {"changed.tq580state", changed, "checksum mismatch"},
        {"other.tq580state", Bytes(SaveSnapshot(other)), "model \"RK7030P\""},
        {"text.tq580state", "not a state", "not a chip snapshot"},
        {"short.tq580state", bytes.left(40), "truncated"},
    };
    for (const Case& c : cases) {
        const QString path = Start().File(c.name);
        QVERIFY(WriteBytes(path, c.content));
        user.Choose(path);
        g_shown.clear();
        Park(engine);
        const QByteArray before = Bytes(SaveSnapshot(engine));
        window->OnCommand(ID_LOAD_STATE);
        QCOMPARE(g_shown.size(), std::size_t{1});
        QCOMPARE(g_shown[0].style, kMbOk | kMbIconError);
        QVERIFY2(g_shown[0].text.contains(QLatin1String(c.reason)), qPrintable(g_shown[0].text));
        QVERIFY(g_shown[0].text.contains(QLatin1String(c.name)));
        QCOMPARE(Bytes(SaveSnapshot(engine)), before);
        QVERIFY(engine.Debug().IsParked()); // left as the load found it
        Unpark(engine);
    }

    // A FIFO is refused by its type, without waiting for a writer; a file name that would forge
    // a line or markup in the box is quoted as text.
    const QString fifo = Start().File("pipe.tq580state");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString odd = Start().File("<i>odd\nname.tq580state");
    QVERIFY(WriteBytes(odd, "not a state"));
    const struct {
        QString path;
        QString says;
    } refused[] = {
        {fifo, QStringLiteral("it is a FIFO, not a regular file")},
        {odd, QStringLiteral("<i>odd\\x0Aname.tq580state")},
    };
    for (const auto& r : refused) {
        user.Choose(r.path);
        g_shown.clear();
        window->OnCommand(ID_LOAD_STATE);
        QCOMPARE(g_shown.size(), std::size_t{1});
        QVERIFY2(g_shown[0].text.contains(r.says), qPrintable(g_shown[0].text));
        QCOMPARE(g_shown[0].text.count(QLatin1Char('\n')), 1); // its own line break only
    }

    // A file too large to be a state (not read at all), and a refused file while the calculator
    // runs: it runs on.
    const QString large = Start().File("large.tq580state");
    {
        QFile file(large);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxStateFileBytes + 1));
    }
    for (const QString& path : {large, Start().File("changed.tq580state")}) {
        user.Choose(path);
        g_shown.clear();
        const std::uint64_t passes = engine.Passes();
        window->OnCommand(ID_LOAD_STATE);
        QCOMPARE(g_shown.size(), std::size_t{1});
        QVERIFY(g_shown[0].text.startsWith(QStringLiteral("The chip state was not loaded from ") +
                                           QFileInfo(path).fileName()));
        QVERIFY(!engine.Debug().IsParked());
        QVERIFY(!engine.IsWorkerIdle());
        QTRY_VERIFY(engine.Passes() > passes + 1000);
    }
}

void ChipStateTest::SaveAsksBeforeReplacingAndReportsWhyItFailed() {
    const auto window = StartWindow();
    const QString path = Start().File("kept.tq580state");
    QVERIFY(WriteBytes(path, "old"));
    FileUser user(path);

    // Asked; "No" keeps the file.
    SetMessageHook([](const ShownMessage& message) {
        g_shown.push_back(message);
        return kIdNo;
    });
    window->OnCommand(ID_SAVE_STATE);
    SetMessageHook(RecordMessage);
    QCOMPARE(g_shown.size(), std::size_t{1});
    QCOMPARE(g_shown[0].style, kMbYesNo | kMbIconQuestion);
    QVERIFY(g_shown[0].text.contains(QStringLiteral("kept.tq580state already exists")));
    QCOMPARE(ReadAll(path), QByteArray("old"));

    // "Yes" (RecordMessage answers OK, not Yes: here Yes is given).
    g_shown.clear();
    SetMessageHook([](const ShownMessage& message) {
        g_shown.push_back(message);
        return kIdYes;
    });
    window->OnCommand(ID_SAVE_STATE);
    SetMessageHook(RecordMessage);
    QCOMPARE(g_shown.size(), std::size_t{1});
    QVERIFY(ReadAll(path).startsWith("TQ580SNP"));

    // A folder that is gone once the file was chosen: the reason, and no file left behind.
    auto gone = std::make_unique<QTemporaryDir>();
    const QString folder = gone->path();
    const QString target = QDir(folder).filePath(QStringLiteral("no.tq580state"));
    user.Choose(target);
    user.AfterAnswer([&gone] { gone.reset(); });
    g_shown.clear();
    window->OnCommand(ID_SAVE_STATE);
    QCOMPARE(user.Seen().size(), std::size_t{3});
    QVERIFY(gone == nullptr);
    QCOMPARE(g_shown.size(), std::size_t{1});
    QCOMPARE(g_shown[0].style, kMbOk | kMbIconError);
    QVERIFY(g_shown[0].text.startsWith(
        QStringLiteral("The chip state could not be saved as no.tq580state.\n")));
    QVERIFY(g_shown[0].text.size() > QStringLiteral("The chip state could not be saved as "
                                                    "no.tq580state.\n")
                                         .size());
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!window->Engine()->Debug().IsParked());
}

void ChipStateTest::TheShortcutsOpenTheDialogs() {
    const auto window = StartWindow();
    FileUser user({}); // cancels
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(user.Seen().size(), std::size_t{2});
    const DialogSeen& save = user.Seen()[0];
    QCOMPARE(save.title, QStringLiteral("Save State"));
    QCOMPARE(QFileInfo(save.proposed).fileName(), QStringLiteral("ZR907.tq580state"));
    QCOMPARE(save.filters, (QStringList{QStringLiteral("Chip state (*.tq580state)"),
                                        QStringLiteral("All files (*)")}));
    QCOMPARE(user.Seen()[1].title, QStringLiteral("Load State"));
    QCOMPARE(user.Seen()[1].filters, save.filters);
    QVERIFY(g_shown.empty());
    QVERIFY(!window->Engine()->Debug().IsParked()); // cancelled: nothing held
}

void ChipStateTest::AStateSavedByTheToolLoadsInTheWindow() {
    const QString path = Start().File("tool.tq580state");
    QProcess tool;
    tool.start(QStringLiteral(TQ580_TOOL_PATH),
               {QStringLiteral("run"), Start().File(kImageFileName), QStringLiteral("--keys"),
                QStringLiteral("1 2"), QStringLiteral("--max-passes"), QStringLiteral("2000000"),
                QStringLiteral("--save-state"), path});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray saved = ReadAll(path);
    QVERIFY(!saved.isEmpty());

    const auto window = StartWindow();
    CEmuEngine& engine = *window->Engine();
    const QImage before = window->DisplayImage();
    FileUser user(path);
    Park(engine);
    window->OnCommand(ID_LOAD_STATE);
    QVERIFY(g_shown.empty());
    QCOMPARE(Bytes(SaveSnapshot(engine)), saved);
    QVERIFY(window->DisplayImage() != before); // "12" on the display
    Unpark(engine);
}

void ChipStateTest::StateFileNames() {
    QCOMPARE(DefaultStateFileName(QStringLiteral("ZR907.sim")), QStringLiteral("ZR907.tq580state"));
    QCOMPARE(DefaultStateFileName(QString()), QStringLiteral("chip.tq580state"));
    const QString chip = StateFileFilters().first();
    const QString all = StateFileFilters().last();
    struct Case {
        const char* typed;
        QString filter;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"/d/a", chip, "/d/a.tq580state"},
        {"/d/a.TQ580STATE", chip, "/d/a.TQ580STATE"},
        {"/d/a.bak", chip, "/d/a.bak.tq580state"},
        {"/d/a", QStringLiteral("Chip state"), "/d/a.tq580state"}, // shown without its patterns
        {"/d/a", all, "/d/a"},
        {"/d/a.bak", all, "/d/a.bak"},
    };
    for (const Case& c : cases) {
        QCOMPARE(CompleteStatePath(QLatin1String(c.typed), c.filter), QLatin1String(c.written));
    }
}

QTEST_MAIN(ChipStateTest)
#include "ChipStateTest.moc"
