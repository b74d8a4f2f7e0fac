// The debugger window on the demo calculator: opening it (command and F12), pausing, the
// breakpoint column, steps, symbols from the .sym beside the image, and a Reset of the
// calculator while it is open.
#include "frontend/debugger/DebuggerWindow.h"

#include "WindowFixture.h"
#include "asm/SymbolFile.h"
#include "core/CCpu.h"
#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/debugger/DebugSymbols.h"
#include "frontend/debugger/DisassemblyView.h"
#include "frontend/debugger/HexGridModel.h"
#include "frontend/debugger/ListingAround.h"
#include "frontend/debugger/MemoryView.h"
#include "frontend/debugger/RegistersView.h"
#include "frontend/debugger/ShownName.h"
#include "frontend/keys/KeyboardMap.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "keypad/Keypad.h"
#include "model/ChipModels.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace tq580;
using namespace tq580::testing;

namespace {

// Generous: the firmware must scan the key first, and a sanitizer build runs it slowly.
constexpr int kParkTimeoutMs = 20000;

QString Hex6(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

// The address of `name` in the symbol file, read independently of the debugger.
std::optional<std::uint32_t> SymbolAddress(const QString& symFile, const std::string& name) {
    QFile file(symFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    for (const SymbolEntry& entry : ParseSymbolFile(text.toStdString()).entries) {
        if (entry.name == name) {
            return entry.address;
        }
    }
    return std::nullopt;
}

void ClickMark(DisassemblyView& view, int row) {
    QTableWidgetItem* mark = view.item(row, DisassemblyView::kMarkColumn);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(mark).center());
}

bool EnabledInEngine(CEmuEngine& engine, std::uint32_t address) {
    return engine.RomBreakpoints().Entry(address)[CRomBPM::kEnabled] != 0;
}

} // namespace

class DebuggerWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void OpensByCommandAndF12AndRaisesTheSameWindow();
    void PauseShowsTheChipsPcAndResumeGreysTheViews();
    void MemoryAndChipPanesShowTheParkedChipAndTakeEditsOnlyThen();
    void TheMarkColumnSetsABreakpointTheChipStopsAt();
    void StepMovesThePcAndHighlightsWhatChanged();
    void RunToCursorStopsAtTheSelectedLine();
    void SymbolFilesLoadOrLeaveANote();
    void SymbolFilesThatAreNoFilesAreRefusedUnread();
    void GoToTakesLabelsAndHexAddresses();
    void ALongLabelShowsShortAndAStepLaysOutNoMore();
    void LinesBeforeTheFocusKeepTwoWordInstructionsWhole();
    void FollowsAResetAndReadsTheSymbolsAgain();
    void ClosingResumesAndKeepsTheBreakpoints();

private:
    DebuggerWindow& OpenDebugger();
    void Pause();

    PrivateProfile m_profile;
    std::unique_ptr<QTemporaryDir> m_start;
    QString m_savedDir;
    std::unique_ptr<CTQ580_EmuDlg> m_window;
    std::uint32_t m_handleKey = 0;
};

void DebuggerWindowTest::initTestCase() {
    QVERIFY(m_profile.Install());
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    m_savedDir = QDir::currentPath();
    const auto address = SymbolAddress(QStringLiteral(TQ580_DEMO_DIR "/ZR907.sym"), "handle_key");
    QVERIFY(address.has_value());
    m_handleKey = *address;
}

void DebuggerWindowTest::init() {
    m_start = std::make_unique<QTemporaryDir>();
    const QDir demo(QStringLiteral(TQ580_DEMO_DIR));
    for (const char* name : {"ZR907.sim", "ZR907.sym", "config.cfg"}) {
        QVERIFY(QFile::copy(demo.filePath(QLatin1String(name)),
                            QDir(m_start->path()).filePath(QLatin1String(name))));
    }
    QDir::setCurrent(m_start->path());
    m_window = std::make_unique<CTQ580_EmuDlg>();
    m_window->OnInitDialog();
    Settle();
}

void DebuggerWindowTest::cleanup() {
    m_window.reset();
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

DebuggerWindow& DebuggerWindowTest::OpenDebugger() {
    m_window->OnCommand(ID_DEBUGGER);
    Settle();
    return *m_window->Debugger();
}

void DebuggerWindowTest::Pause() {
    DebuggerWindow& debugger = *m_window->Debugger();
    debugger.PauseRun();
    QTRY_VERIFY_WITH_TIMEOUT(debugger.StatusText().startsWith(QStringLiteral("Paused at")),
                             kParkTimeoutMs);
}

void DebuggerWindowTest::OpensByCommandAndF12AndRaisesTheSameWindow() {
    QVERIFY(m_window->Debugger() == nullptr);
    QTest::keyClick(m_window.get(), Qt::Key_F12);
    DebuggerWindow* opened = m_window->Debugger();
    QVERIFY(opened != nullptr);
    QVERIFY(opened->isVisible());
    QVERIFY(opened->isWindow());
    QVERIFY(!opened->isModal());
    QCOMPARE(opened->Tabs()->widget(0), static_cast<QWidget*>(opened->Registers()));
    // The calculator runs on: opening does not pause it.
    QVERIFY(!opened->IsLive());
    QCOMPARE(opened->StatusText(), QStringLiteral("Running"));

    opened->hide();
    m_window->OnCommand(ID_DEBUGGER);
    QCOMPARE(m_window->Debugger(), opened);
    QVERIFY(opened->isVisible());
    // Esc inside the debugger closes it.
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(!opened->isVisible());
}

void DebuggerWindowTest::PauseShowsTheChipsPcAndResumeGreysTheViews() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    CEmuEngine& engine = *m_window->Engine();
    QVERIFY(engine.Debug().IsParked());
    const std::uint32_t pc = engine.Chip().GetPC();
    QCOMPARE(debugger.Registers()->ValueOf(QStringLiteral("PC")), Hex6(pc));
    QVERIFY(debugger.StatusText().startsWith(QStringLiteral("Paused at PC ") + Hex6(pc)));
    QVERIFY(debugger.centralWidget()->isEnabled());
    const int pcRow = debugger.Disassembly()->RowOf(pc);
    QVERIFY(pcRow >= 0);
    QCOMPARE(debugger.Disassembly()->item(pcRow, DisassemblyView::kPcColumn)->text(),
             DisassemblyView::kPcMark);
    QVERIFY(debugger.Disassembly()->rowCount() >= 30);
    QVERIFY(debugger.Controls().step->isEnabled());
    QCOMPARE(debugger.Controls().runPause->text(), QStringLiteral("Run"));

    debugger.ResumeRun();
    QVERIFY(!engine.Debug().IsParked());
    QVERIFY(!debugger.centralWidget()->isEnabled());
    QCOMPARE(debugger.StatusText(), QStringLiteral("Running"));
    QVERIFY(!debugger.Controls().step->isEnabled());
    QCOMPARE(debugger.Controls().runPause->text(), QStringLiteral("Pause"));
}

void DebuggerWindowTest::MemoryAndChipPanesShowTheParkedChipAndTakeEditsOnlyThen() {
    DebuggerWindow& debugger = OpenDebugger();
    QCOMPARE(debugger.Tabs()->count(), 3);
    auto* memory = qobject_cast<MemoryView*>(debugger.Tabs()->widget(1));
    QVERIFY(memory != nullptr);
    QVERIFY(debugger.Tabs()->widget(2)->findChild<QLabel*>(QStringLiteral("totalCycles")));
    auto* grid = memory->findChild<QTableView*>(QStringLiteral("grid"));
    auto* cells = qobject_cast<HexGridModel*>(grid->model());
    QVERIFY(cells != nullptr);

    Pause();
    CEmuEngine& engine = *m_window->Engine();
    // A common-RAM cell the firmware uses, as the pane shows it, equals the chip's.
    const std::uint32_t cell = engine.Chip().Map().sfrLimit + 1u;
    const QModelIndex index = cells->IndexOfAddress(cell);
    const int value = engine.Cpu().PeekData(cell);
    QCOMPARE(cells->data(index, Qt::DisplayRole).toString(),
             QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    const auto* cycles =
        debugger.Tabs()->widget(2)->findChild<QLabel*>(QStringLiteral("totalCycles"));
    QCOMPARE(cycles->text(), QString::number(engine.Chip().totalCycles));

    // Parked: an edit reaches the chip.
    const int edited = value ^ 0x5A;
    QVERIFY(cells->setData(index, QStringLiteral("%1").arg(edited, 2, 16, QLatin1Char('0')),
                           Qt::EditRole));
    QCOMPARE(engine.Cpu().PeekData(cell), edited);

    // Running: the panes take no edit (the chip is not read to check: it runs).
    debugger.ResumeRun();
    QVERIFY(!engine.Debug().IsParked());
    QVERIFY(!cells->setData(index, QStringLiteral("00"), Qt::EditRole));
}

void DebuggerWindowTest::TheMarkColumnSetsABreakpointTheChipStopsAt() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    CEmuEngine& engine = *m_window->Engine();
    QVERIFY(debugger.GoTo(QStringLiteral("handle_key")));
    DisassemblyView& view = *debugger.Disassembly();
    const int row = view.RowOf(m_handleKey);
    QVERIFY(row >= 0);
    QCOMPARE(view.item(row, DisassemblyView::kLabelColumn)->text(), QStringLiteral("handle_key:"));
    ClickMark(view, row);
    QVERIFY(EnabledInEngine(engine, m_handleKey));
    QCOMPARE(view.item(view.RowOf(m_handleKey), DisassemblyView::kMarkColumn)->text(),
             DisassemblyView::kBreakpointMark);

    // A key on the calculator: the firmware's key handler is reached and the chip parks there.
    debugger.ResumeRun();
    const int one = *KeyByCaption("1");
    m_window->ClickButton(kFirstButtonId + one);
    QTRY_VERIFY_WITH_TIMEOUT(debugger.StatusText().startsWith(QStringLiteral("Breakpoint")),
                             kParkTimeoutMs);
    QCOMPARE(engine.Chip().GetPC(), m_handleKey);
    QCOMPARE(debugger.Registers()->ValueOf(QStringLiteral("PC")), Hex6(m_handleKey));
    QVERIFY(debugger.StatusText().contains(QStringLiteral("(handle_key)")));

    // A second click clears it, in the engine too.
    ClickMark(view, view.RowOf(m_handleKey));
    QVERIFY(!EnabledInEngine(engine, m_handleKey));
    QVERIFY(view.item(view.RowOf(m_handleKey), DisassemblyView::kMarkColumn)->text().isEmpty());
}

void DebuggerWindowTest::StepMovesThePcAndHighlightsWhatChanged() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    const CEmuEngine& engine = *m_window->Engine();
    const RegistersView& registers = *debugger.Registers();
    auto shownValues = [&registers] {
        std::map<QString, QString> values;
        for (int row = 0; row < registers.rowCount(); ++row) {
            values.emplace(registers.item(row, RegistersView::kNameColumn)->text(),
                           registers.item(row, RegistersView::kValueColumn)->text());
        }
        return values;
    };
    const std::map<QString, QString> before = shownValues();
    const std::uint32_t pc = engine.Chip().GetPC();
    QTest::keyClick(&debugger, Qt::Key_F11);
    // Shown once the step's stop notification has come.
    QTRY_VERIFY_WITH_TIMEOUT(debugger.StatusText().startsWith(QStringLiteral("Step at")),
                             kParkTimeoutMs);
    QVERIFY(engine.Chip().GetPC() != pc);
    QCOMPARE(registers.ValueOf(QStringLiteral("PC")), Hex6(engine.Chip().GetPC()));
    QVERIFY(registers.IsHighlighted(QStringLiteral("PC")));
    // Shown again at the same stop (its notification arriving), the marks stay as they are.
    Settle();
    debugger.Refresh();
    // Exactly the values that differ from the last stop are marked; never the counters.
    const std::map<QString, QString> after = shownValues();
    for (const auto& [name, value] : after) {
        const bool counter = name == QStringLiteral("Cycles") || name == QStringLiteral("Passes");
        QCOMPARE(registers.IsHighlighted(name), !counter && before.at(name) != value);
    }
    QVERIFY(before.at(QStringLiteral("Cycles")) != after.at(QStringLiteral("Cycles")));
}

void DebuggerWindowTest::RunToCursorStopsAtTheSelectedLine() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    const CEmuEngine& engine = *m_window->Engine();
    // The key handler's line selected; Ctrl+F10 runs there, which takes a key.
    QVERIFY(debugger.GoTo(QStringLiteral("handle_key")));
    QCOMPARE(debugger.Disassembly()->SelectedAddress(), std::optional<std::uint32_t>(m_handleKey));
    QTest::keyClick(&debugger, Qt::Key_F10, Qt::ControlModifier);
    QCOMPARE(debugger.StatusText(), QStringLiteral("Running"));
    m_window->ClickButton(kFirstButtonId + *KeyByCaption("1"));
    QTRY_VERIFY_WITH_TIMEOUT(debugger.StatusText().startsWith(QStringLiteral("Step at")),
                             kParkTimeoutMs);
    QCOMPARE(engine.Chip().GetPC(), m_handleKey);
    QCOMPARE(debugger.Registers()->ValueOf(QStringLiteral("PC")), Hex6(m_handleKey));
    // No breakpoint was needed for it.
    QVERIFY(!engine.RomBreakpoints().AnyEnabled());
}

// A device would feed the reader without end, a FIFO would stop the window until someone writes
// to it: both are refused before a byte is read, and the note quotes the name as text.
void DebuggerWindowTest::SymbolFilesThatAreNoFilesAreRefusedUnread() {
    QTemporaryDir dir;
    const QDir folder(dir.path());
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.filePath("Zero.sym")));
    QCOMPARE(::mkfifo(folder.filePath("Pipe.sym").toLocal8Bit().constData(), 0600), 0);
    const QString odd = QStringLiteral("<i>Odd\nline");
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(odd + ".sym")));
    const struct {
        QString image;
        QString says;
    } cases[] = {
        {folder.filePath("Zero.sim"), QStringLiteral("it is a device, not a regular file")},
        {folder.filePath("Pipe.sim"), QStringLiteral("it is a FIFO, not a regular file")},
        {folder.filePath(odd + ".sim"), QStringLiteral("<i>Odd\\x0Aline.sym")},
    };
    for (const auto& c : cases) {
        const SymbolLoad load = LoadSymbolsBeside(c.image.toStdString());
        QVERIFY(load.symbols.Empty());
        QVERIFY2(load.note.contains(c.says), qPrintable(load.note));
        QVERIFY(!load.note.contains(QLatin1Char('\n')));
    }
}

void DebuggerWindowTest::SymbolFilesLoadOrLeaveANote() {
    QTemporaryDir dir;
    const std::filesystem::path image = QDir(dir.path()).filePath("X.sim").toStdString();
    // Missing: nothing, and nothing to say.
    SymbolLoad missing = LoadSymbolsBeside(image);
    QVERIFY(missing.symbols.Empty());
    QVERIFY(missing.note.isEmpty());

    QVERIFY(WriteBytes(QDir(dir.path()).filePath("X.sym"),
                       "; symbols\n0001A4 main\n0001A4 main.loop\n000010 start\n"));
    SymbolLoad good = LoadSymbolsBeside(image);
    QVERIFY(good.note.isEmpty());
    QCOMPARE(good.symbols.addresses.at("main.loop"), 0x1A4u);
    QCOMPARE(good.symbols.NameAt(0x1A4), QStringLiteral("main")); // the global name first
    QCOMPARE(good.symbols.NameAt(0x10), QStringLiteral("start"));

    QVERIFY(WriteBytes(QDir(dir.path()).filePath("X.sym"), "; symbols\n1A4 main\n"));
    SymbolLoad bad = LoadSymbolsBeside(image);
    QVERIFY(bad.symbols.Empty());
    QVERIFY(bad.note.startsWith(QStringLiteral("Symbols not loaded:")));
    QVERIFY(!bad.note.contains(QLatin1Char('\n')));

    // In the window: the demo's file, and a bad one shown as a note in the status bar.
    DebuggerWindow& debugger = OpenDebugger();
    QCOMPARE(debugger.Symbols().addresses.at("handle_key"), m_handleKey);
    QVERIFY(debugger.SymbolNote().isEmpty());
    debugger.LoadSymbols(image);
    QVERIFY(debugger.Symbols().Empty());
    QCOMPARE(debugger.SymbolNote(), bad.note);
}

void DebuggerWindowTest::GoToTakesLabelsAndHexAddresses() {
    DebugSymbols symbols;
    symbols.addresses.emplace("add", 0x300);
    struct Case {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"add", 0x300}, // a label wins over the hex number it spells
        {"1A4", 0x1A4},       {"0x1a4", 0x1A4},     {" 10 ", 0x10},           {"", std::nullopt},
        {"zz", std::nullopt}, {"0x", std::nullopt}, {"200000", std::nullopt},
    };
    for (const Case& c : cases) {
        QCOMPARE(ResolveLocation(QString::fromLatin1(c.text), symbols), c.address);
    }

    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    QVERIFY(!debugger.GoTo(QStringLiteral("no_such_label")));
    QVERIFY(debugger.StatusText().contains(QStringLiteral("no_such_label")));
    // Through the field: Ctrl+G, the label, Enter.
    QTest::keyClick(&debugger, Qt::Key_G, Qt::ControlModifier);
    QLineEdit& field = *debugger.Controls().goToField;
    field.setText(QStringLiteral("handle_key"));
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(debugger.Disassembly()->SelectedAddress(), std::optional<std::uint32_t>(m_handleKey));
    // F9 on the selected line sets the breakpoint.
    QTest::keyClick(&debugger, Qt::Key_F9);
    QVERIFY(EnabledInEngine(*m_window->Engine(), m_handleKey));
}

void DebuggerWindowTest::ALongLabelShowsShortAndAStepLaysOutNoMore() {
    // Whole up to the cap, else its start and an ellipsis.
    const auto shownChars = static_cast<qsizetype>(kMaxShownNameChars);
    const struct {
        std::string name;
        QString shown;
    } forms[] = {
        {"main", QStringLiteral("main")},
        {std::string(kMaxShownNameChars, 'x'), QString(shownChars, QLatin1Char('x'))},
        {std::string(kMaxShownNameChars + 1, 'x'),
         QString(shownChars - 1, QLatin1Char('x')) + QStringLiteral("\u2026")},
    };
    for (const auto& form : forms) {
        QCOMPARE(QString::fromStdString(ShownName(form.name)), form.shown);
    }

    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    const CCpu& cpu = m_window->Engine()->Chip();
    const std::uint32_t pc = cpu.GetPC();
    // A label of a megabyte at the program counter, another at a target the listing shows.
    const assembly::InstructionText text(cpu.family, cpu.modelName);
    std::optional<std::uint32_t> target;
    for (const DisasmLine& line : ListingAround(
             [&cpu](std::uint32_t address) { return cpu.ReadProgramWord(address); }, text, pc,
             DisassemblyView::kLinesBefore, DisassemblyView::kLinesAfter, kProgramWords, nullptr)) {
        if (line.target && *line.target != pc && !target) {
            target = line.target;
        }
    }
    QVERIFY(target.has_value());
    const std::string atPc(std::size_t{1} << 20, 'p');
    const std::string atTarget(std::size_t{1} << 20, 't');
    const std::string symbols = Hex6(pc).toStdString() + " " + atPc + "\n" +
                                Hex6(*target).toStdString() + " " + atTarget + "\n";
    const QString image = QDir(m_start->path()).filePath(QStringLiteral("ZR907.sim"));
    QVERIFY(WriteBytes(QDir(m_start->path()).filePath(QStringLiteral("ZR907.sym")),
                       QByteArray::fromStdString(symbols)));
    debugger.LoadSymbols(image.toStdString());
    debugger.Refresh();

    const QString pcShown = QString::fromStdString(ShownName(atPc));
    const QString targetShown = QString::fromStdString(ShownName(atTarget));
    QVERIFY(debugger.Symbols().NameAt(pc).size() <= shownChars);
    QCOMPARE(debugger.Symbols().NameAt(pc), pcShown);
    QVERIFY(debugger.StatusText().endsWith(QStringLiteral("(%1)").arg(pcShown)));
    // "Go to" takes the name as the views and the completer show it.
    QCOMPARE(ResolveLocation(pcShown, debugger.Symbols()), std::optional<std::uint32_t>(pc));
    const DisassemblyView& view = *debugger.Disassembly();
    bool labelShown = false;
    bool operandShown = false;
    for (int row = 0; row < view.rowCount(); ++row) {
        labelShown |= view.item(row, DisassemblyView::kLabelColumn)->text() == pcShown + ':';
        operandShown |= view.item(row, DisassemblyView::kTextColumn)->text().endsWith(targetShown);
    }
    QVERIFY(labelShown);
    QVERIFY(operandShown);

    // A step shows the listing, the status line and the title again: each holds the short
    // form only, so the step lays out no more than with short names.
    QTest::keyClick(&debugger, Qt::Key_F11);
    QTRY_VERIFY_WITH_TIMEOUT(debugger.StatusText().startsWith(QStringLiteral("Step at")),
                             kParkTimeoutMs);
    const int longestCell = static_cast<int>(kMaxShownNameChars) + 32; // with a mnemonic
    for (int row = 0; row < view.rowCount(); ++row) {
        for (int column = 0; column < view.columnCount(); ++column) {
            const QString cell = view.item(row, column)->text();
            QVERIFY2(cell.size() <= longestCell, qPrintable(cell.left(100)));
        }
    }
    QVERIFY(debugger.StatusText().size() <= longestCell + 64);
    QVERIFY(debugger.windowTitle().size() <= longestCell + 96);
}

void DebuggerWindowTest::LinesBeforeTheFocusKeepTwoWordInstructionsWhole() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    QVERIFY(debugger.GoTo(QStringLiteral("handle_key")));
    DisassemblyView& view = *debugger.Disassembly();
    // A two-word instruction in the listing (its words column holds two words).
    std::optional<std::uint32_t> twoWords;
    for (int row = 0; row < view.rowCount() && !twoWords; ++row) {
        if (view.item(row, DisassemblyView::kWordsColumn)->text().contains(QLatin1Char(' '))) {
            twoWords = view.AddressAt(row);
        }
    }
    QVERIFY(twoWords.has_value());
    // Centred just after it, the lines before are decoded from a start that keeps it whole:
    // its second word is no line of its own.
    QVERIFY(debugger.GoTo(Hex6(*twoWords + 2)));
    QVERIFY(view.RowOf(*twoWords) >= DisassemblyView::kLinesBefore - 1);
    QCOMPARE(view.RowOf(*twoWords + 1), -1);
    QCOMPARE(view.RowOf(*twoWords + 2), view.RowOf(*twoWords) + 1);
    QCOMPARE(view.rowCount(), DisassemblyView::kLinesBefore + DisassemblyView::kLinesAfter);
    // Every line starts where the one before it ends.
    for (int row = 1; row < view.rowCount(); ++row) {
        const int words =
            view.item(row - 1, DisassemblyView::kWordsColumn)->text().contains(QLatin1Char(' '))
                ? 2
                : 1;
        QCOMPARE(view.AddressAt(row), view.AddressAt(row - 1) + static_cast<std::uint32_t>(words));
    }
}

void DebuggerWindowTest::FollowsAResetAndReadsTheSymbolsAgain() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    QVERIFY(debugger.GoTo(QStringLiteral("handle_key")));
    QTest::keyClick(&debugger, Qt::Key_F9);
    // The firmware is loaded again without its symbol file.
    QVERIFY(QFile::remove(QDir(m_start->path()).filePath(QStringLiteral("ZR907.sym"))));
    m_window->OnReset();
    Settle();
    QCOMPARE(m_window->Debugger(), &debugger);
    QVERIFY(debugger.Symbols().Empty());
    QCOMPARE(debugger.StatusText(), QStringLiteral("Running"));
    QVERIFY(!debugger.centralWidget()->isEnabled());

    Pause();
    const CEmuEngine& engine = *m_window->Engine();
    QCOMPARE(debugger.Registers()->ValueOf(QStringLiteral("PC")), Hex6(engine.Chip().GetPC()));
    // The breakpoint outlived the reset; the listing has no labels now.
    QVERIFY(EnabledInEngine(*m_window->Engine(), m_handleKey));
    QVERIFY(debugger.GoTo(Hex6(m_handleKey)));
    const int row = debugger.Disassembly()->RowOf(m_handleKey);
    QVERIFY(debugger.Disassembly()->item(row, DisassemblyView::kLabelColumn)->text().isEmpty());
    QCOMPARE(debugger.Disassembly()->item(row, DisassemblyView::kMarkColumn)->text(),
             DisassemblyView::kBreakpointMark);
}

void DebuggerWindowTest::ClosingResumesAndKeepsTheBreakpoints() {
    DebuggerWindow& debugger = OpenDebugger();
    Pause();
    QVERIFY(debugger.GoTo(QStringLiteral("handle_key")));
    QTest::keyClick(&debugger, Qt::Key_F9);
    debugger.close();
    CEmuEngine& engine = *m_window->Engine();
    QVERIFY(!engine.Debug().IsParked());
    QVERIFY(EnabledInEngine(engine, m_handleKey));
    // The kept breakpoint is hit: the debugger opens again and shows where.
    m_window->ClickButton(kFirstButtonId + *KeyByCaption("1"));
    QTRY_VERIFY_WITH_TIMEOUT(debugger.isVisible() && debugger.IsLive(), kParkTimeoutMs);
    QCOMPARE(engine.Chip().GetPC(), m_handleKey);
}

QTEST_MAIN(DebuggerWindowTest)
#include "DebuggerWindowTest.moc"
