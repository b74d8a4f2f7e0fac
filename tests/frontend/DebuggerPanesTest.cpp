// The debugger's memory and chip-state panes on an engine with no worker: each region shows what
// the chip holds, edits reach the chip only while editable and only as plain stores, banks and
// addresses are chosen, changed cells are marked, and the chip-state pane shows the timers, the
// clock and the held keys.
#include "engine/CEmuEngine.h"
#include "frontend/debugger/ChipStateView.h"
#include "frontend/debugger/DebuggerColours.h"
#include "frontend/debugger/HexGridModel.h"
#include "frontend/debugger/KeyMatrixGrid.h"
#include "frontend/debugger/MemoryView.h"
#include "keypad/Keypad.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace tq580;

namespace {

// The front panel's chip (or another model), reset, with a few words of program; nothing runs
// it.
std::unique_ptr<CEmuEngine> FrontPanelChip(const char* model = CEmuEngine::kFrontPanelModel) {
    // The engine is configured with the front panel's bank and LCD sizes, initialised, given a
    // 64-word image of zeros and reset. No worker is started, so each test reads and writes the
    // chip directly and sees exactly what it wrote.
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, CEmuEngine::kFrontPanelBanks, CEmuEngine::kFrontPanelLcdBanks,
                            CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    std::vector<std::uint16_t> image(64, 0);
    engine->LoadImage(image);
    engine->ResetChip(0);
    return engine;
}

// The pane's parts, found as the window's user would find them.
struct MemoryPane {
    // Each part is looked up by its object name. A part that is missing stays null instead of
    // failing here, so a test calls Found before touching any of them.
    explicit MemoryPane(CEmuEngine& engine) : view(engine) {
        region = view.findChild<QComboBox*>(QStringLiteral("region"));
        bank = view.findChild<QSpinBox*>(QStringLiteral("bank"));
        goTo = view.findChild<QLineEdit*>(QStringLiteral("goToAddress"));
        grid = view.findChild<QTableView*>(QStringLiteral("grid"));
        model = grid == nullptr ? nullptr : qobject_cast<HexGridModel*>(grid->model());
    }
    // Found tests model rather than grid because model is only set once grid was found and its
    // model really is a HexGridModel.
    bool Found() const {
        return region != nullptr && bank != nullptr && goTo != nullptr && model != nullptr;
    }
    // The region is picked by the item data that holds the enum as an int. Refresh is called
    // explicitly because, while the pane is not editable, a new region is only read at the next
    // refresh.
    void Choose(MemoryRegion r, int b = 0) {
        region->setCurrentIndex(region->findData(static_cast<int>(r)));
        bank->setValue(b);
        view.Refresh();
    }
    // The address is mapped to its row and column by the model itself, so the helpers need no
    // knowledge of the row width of each region.
    QString Cell(std::uint32_t address) const {
        return model->data(model->IndexOfAddress(address), Qt::DisplayRole).toString();
    }
    bool Marked(std::uint32_t address) const {
        return model->data(model->IndexOfAddress(address), Qt::BackgroundRole) ==
               QVariant(kChangedCellColour);
    }
    // Returns the model's own verdict: false when the cell is not editable or the text does not
    // fit it.
    bool Edit(std::uint32_t address, const QString& text) {
        return model->setData(model->IndexOfAddress(address), text, Qt::EditRole);
    }

    // The view owns every widget. The pointers below are non-owning and point into its children,
    // so they stay valid exactly as long as the pane does.
    MemoryView view;
    QComboBox* region = nullptr;
    QSpinBox* bank = nullptr;
    QLineEdit* goTo = nullptr;
    QTableView* grid = nullptr;
    HexGridModel* model = nullptr;
};

// One cell of each region, written and read through the chip's own accessors.
struct RegionCase {
    const char* name;
    MemoryRegion region;
    int bank;
    std::uint32_t address;
    // The write and read go around the view, so a test can check the view against the chip and the
    // chip against an edit independently.
    std::function<void(CCpu&, std::uint32_t)> write;
    std::function<std::uint32_t(CCpu&)> read;
    // value is stored through write; shown is its expected display text, two digits for a byte
    // cell and four for a program word.
    std::uint32_t value;
    QString shown;
};

// The register map is read from the chip, so the register and common-RAM cases follow whichever
// model is configured.
std::vector<RegionCase> RegionCases(const CCpu& chip) {
    // acc and commonCell are captured by value because the lambdas run after this function has
    // returned, when these locals are gone.
    const std::uint8_t acc = chip.Map().acc;
    const std::uint32_t commonCell = chip.Map().sfrLimit + 5u;
    return {
        {"register", MemoryRegion::CommonRam, 0, acc,
         [acc](CCpu& c, std::uint32_t v) { c.WriteData(acc, static_cast<int>(v)); },
         [acc](CCpu& c) { return static_cast<std::uint32_t>(c.sfr.ReadReg(acc)); }, 0x5A,
         QStringLiteral("5A")},
        {"common RAM", MemoryRegion::CommonRam, 0, commonCell,
         [commonCell](CCpu& c, std::uint32_t v) { c.WriteData(commonCell, static_cast<int>(v)); },
         [commonCell](CCpu& c) { return static_cast<std::uint32_t>(c.PeekData(commonCell)); }, 0xC3,
         QStringLiteral("C3")},
        {"banked RAM", MemoryRegion::BankedRam, 3, 0x9F,
         [](CCpu& c, std::uint32_t v) { c.WriteDataInBank(3, 0x9F, static_cast<int>(v)); },
         [](CCpu& c) { return static_cast<std::uint32_t>(c.ReadDataInBank(3, 0x9F)); }, 0x41,
         QStringLiteral("41")},
        {"LCD RAM, the short last row", MemoryRegion::LcdRam, 0, 0x86,
         [](CCpu& c, std::uint32_t v) { c.lcd.WriteCell(0, 0x86, static_cast<int>(v)); },
         [](CCpu& c) { return static_cast<std::uint32_t>(c.lcd.ReadCell(0, 0x86)); }, 0x7E,
         QStringLiteral("7E")},
        {"program memory", MemoryRegion::ProgramMemory, 0, 0x3ABC,
         [](CCpu& c, std::uint32_t v) {
             // WriteProgram takes a span, so a single word is passed as a pointer and a count of
             // 1.
             const std::uint16_t word = static_cast<std::uint16_t>(v);
             c.WriteProgram({&word, 1}, 0x3ABC);
         },
         [](CCpu& c) { return std::uint32_t{c.ReadProgramWord(0x3ABC)}; }, 0xBEEF,
         QStringLiteral("BEEF")},
    };
}

// A missing label yields readable text instead of a null dereference, so the QCOMPARE that follows
// fails with a message.
QString StateText(const ChipStateView& view, const char* name) {
    const auto* label = view.findChild<QLabel*>(QLatin1String(name));
    return label == nullptr ? QStringLiteral("(no label)") : label->text();
}

} // namespace

// QTest runs each private slot as its own test. Every slot builds its own engine, so no test
// depends on another.
class DebuggerPanesTest : public QObject {
    Q_OBJECT
private slots:
    void EachRegionShowsTheByteTheChipHolds();
    void TheTextColumnShowsPrintableBytes();
    void EditsReachTheChipOnlyWhileEditable();
    void InputThatDoesNotFitTheCellIsRefused();
    void ARegisterEditIsAPlainStore();
    void TypingHexDigitsEditsTheCurrentCell();
    void TheBankChoiceShowsThatBank();
    void ARegionChosenWhileRunningIsReadAtTheNextRefresh();
    void ChangedCellsAreMarkedUntilTheNextRefresh();
    void GoToAddressMovesToCellsOfTheRegionOnly();
    void TheTimerTableShowsALoadedTimer();
    void TheClockShowsTheRunStateByName();
    void TheInterruptRegistersAreShownInHex();
    void AHeldKeyIsMarkedInTheMatrix();
};

void DebuggerPanesTest::EachRegionShowsTheByteTheChipHolds() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    QVERIFY(pane.Found());
    // Each value is written before Choose, so the refresh inside Choose reads it. The last case is
    // program memory, which leaves that region chosen for the checks after the loop.
    for (const RegionCase& c : RegionCases(engine->Chip())) {
        c.write(engine->Cpu(), c.value);
        pane.Choose(c.region, c.bank);
        QVERIFY2(pane.model->IndexOfAddress(c.address).isValid(), c.name);
        QCOMPARE(pane.Cell(c.address), c.shown);
    }
    // Program memory: 8 words a row, no text column, the model's whole memory in rows.
    QCOMPARE(pane.model->columnCount(), 1 + 8);
    // One row per 8 words. With the front panel's 0x4000 words, whose last address 0x3FFF the
    // go-to test accepts, this is 2048 rows.
    QCOMPARE(pane.model->rowCount(),
             static_cast<int>((engine->Chip().Model().programMask + 1) / 8));
    // 0x3ABC / 8 is row 0x757, and its address column shows the row's first word, 0x3ABC rounded
    // down to a multiple of 8.
    QCOMPARE(pane.model->data(pane.model->index(0x3ABC / 8, HexGridModel::kAddressColumn),
                              Qt::DisplayRole),
             QVariant(QStringLiteral("3AB8")));

    // The largest program memory, 2 M words, computed row by row.
    auto large = FrontPanelChip("RK7040");
    const std::uint16_t word = 0x4321;
    // The very last word is written, so the check below reaches the far end of the largest memory.
    large->Cpu().WriteProgram({&word, 1}, kProgramWords - 1);
    MemoryPane largePane(*large);
    largePane.Choose(MemoryRegion::ProgramMemory);
    // 2 M words at 8 per row gives 262144 rows. The last row starts at 0x200000 - 8 = 0x1FFFF8.
    QCOMPARE(largePane.model->rowCount(), static_cast<int>(kProgramWords / 8));
    QCOMPARE(largePane.Cell(kProgramWords - 1), QStringLiteral("4321"));
    QCOMPARE(largePane.model->data(largePane.model->index(largePane.model->rowCount() - 1, 0),
                                   Qt::DisplayRole),
             QVariant(QStringLiteral("1FFFF8")));
}

void DebuggerPanesTest::TheTextColumnShowsPrintableBytes() {
    auto engine = FrontPanelChip();
    // If sfrLimit were 0x45, row would be 0x40. The bytes would then land at 0x50 to 0x53, which
    // is grid row 0x40/16 + 1 = 5.
    const std::uint32_t row = engine->Chip().Map().sfrLimit & ~0xFu; // a row of common RAM
    // The trailing 0x01 is not printable and is expected to appear as a dot.
    const char text[] = "Hi!\x01";
    for (std::uint32_t i = 0; i < 4; ++i) {
        engine->Cpu().WriteData(row + 16 + i, static_cast<unsigned char>(text[i]));
    }
    MemoryPane pane(*engine);
    pane.Choose(MemoryRegion::CommonRam);
    const QString shown =
        pane.model
            ->data(pane.model->index(static_cast<int>(row / 16) + 1, pane.model->TextColumn()),
                   Qt::DisplayRole)
            .toString();
    // The text column holds one character per byte of the 16-byte row, printable or not.
    QCOMPARE(shown.size(), 16);
    QVERIFY2(shown.startsWith(QStringLiteral("Hi!.")), qPrintable(shown));
}

void DebuggerPanesTest::EditsReachTheChipOnlyWhileEditable() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    for (const RegionCase& c : RegionCases(engine->Chip())) {
        c.write(engine->Cpu(), c.value);
        pane.Choose(c.region, c.bank);
        // Lower and mixed case are typed on purpose: the parse ignores case, while the cell is
        // expected to show upper case.
        const QString typed = c.shown.size() == 2 ? QStringLiteral("a5") : QStringLiteral("12aB");
        const std::uint32_t wanted = c.shown.size() == 2 ? 0xA5 : 0x12AB;

        // Not editable means no edit flag, a refused setData, and the chip still holding what the
        // case wrote.
        pane.view.SetEditable(false);
        QVERIFY2(!(pane.model->flags(pane.model->IndexOfAddress(c.address)) & Qt::ItemIsEditable),
                 c.name);
        QVERIFY2(!pane.Edit(c.address, typed), c.name);
        QCOMPARE(c.read(engine->Cpu()), c.value);

        pane.view.SetEditable(true);
        QVERIFY2(pane.Edit(c.address, typed), c.name);
        QCOMPARE(c.read(engine->Cpu()), wanted);
        QCOMPARE(pane.Cell(c.address), typed.toUpper());
        // Set back, so the next case starts in the same non-editable state as this one did.
        pane.view.SetEditable(false);
    }
}

void DebuggerPanesTest::InputThatDoesNotFitTheCellIsRefused() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    // The pane is editable, so every refusal below comes from the text itself and not from the
    // lock.
    pane.view.SetEditable(true);
    struct Case {
        MemoryRegion region;
        std::uint32_t address;
        const char* text;
    };
    // The byte cases cover a value past 0xFF, a non-hex digit, empty text, a sign and a 0x prefix.
    // The word cases cover a value past 0xFFFF and a negative one.
    for (const Case c :
         {Case{MemoryRegion::BankedRam, 0x80, "100"}, Case{MemoryRegion::BankedRam, 0x80, "G1"},
          Case{MemoryRegion::BankedRam, 0x80, ""}, Case{MemoryRegion::BankedRam, 0x80, "+1"},
          Case{MemoryRegion::BankedRam, 0x80, "0x1"},
          Case{MemoryRegion::ProgramMemory, 0x10, "10000"},
          Case{MemoryRegion::ProgramMemory, 0x10, "-1"}}) {
        pane.Choose(c.region);
        const QString before = pane.Cell(c.address);
        QVERIFY2(!pane.Edit(c.address, QLatin1String(c.text)), c.text);
        // The refresh after a refused edit shows that nothing was stored: the cell keeps its text
        // and is not marked as changed.
        pane.view.Refresh();
        QCOMPARE(pane.Cell(c.address), before);
        QVERIFY2(!pane.Marked(c.address), c.text);
    }
    // LCD RAM's last row holds 8 cells: the rest of the row is no cell.
    pane.Choose(MemoryRegion::LcdRam);
    // Column 0 holds the address, so columns 1 to 8 are the last row's eight cells and column 9
    // lies past them.
    const QModelIndex pastTheEnd = pane.model->index(pane.model->rowCount() - 1, 1 + 8);
    QVERIFY(!(pane.model->flags(pastTheEnd) & Qt::ItemIsEditable));
    QVERIFY(!pane.model->setData(pastTheEnd, QStringLiteral("11"), Qt::EditRole));
}

// The view sets the register's cell; the chip's own register write would also have started the
// timer.
void DebuggerPanesTest::ARegisterEditIsAPlainStore() {
    auto engine = FrontPanelChip();
    CCpu& chip = engine->Cpu();
    const TimerRegs& timer = chip.Map().timers[2];
    // A non-zero reload means that starting the timer would load a non-zero counter, which the
    // checks below would see.
    chip.sfr.WriteReg(timer.reloadLow, 0x10);
    const std::uint32_t control = timer.control;
    const int runValue = chip.sfr.RawReg(control) | (1 << timer.run.bit);
    // The run bit must be clear to begin with, or the edit would store the same value and prove
    // nothing.
    QVERIFY(runValue != chip.sfr.RawReg(control));
    QCOMPARE(chip.timers[2].counter, 0u);

    MemoryPane pane(*engine);
    pane.Choose(MemoryRegion::CommonRam);
    pane.view.SetEditable(true);
    // runValue is typed as two lower-case hex digits, the form a user would type.
    QVERIFY(pane.Edit(control, QStringLiteral("%1").arg(runValue, 2, 16, QLatin1Char('0'))));
    QCOMPARE(chip.sfr.RawReg(control), runValue);
    // The register now holds the run bit, yet the counter is still 0: the view's store skipped the
    // side effects of the chip's register write.
    QCOMPARE(chip.timers[2].counter, 0u);

    // The bit is cleared directly first, putting the timer back in the stopped state the edit
    // began from, before the chip's own write is made for contrast.
    chip.sfr.regs[control] = runValue & ~(1 << timer.run.bit);
    chip.sfr.WriteReg(control, runValue);
    QVERIFY(chip.timers[2].counter != 0u);
}

void DebuggerPanesTest::TypingHexDigitsEditsTheCurrentCell() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    pane.Choose(MemoryRegion::BankedRam, 1);
    // Key clicks need a shown, exposed widget with focus, so the view is shown and the test waits
    // for it.
    pane.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
    const QModelIndex cell = pane.model->IndexOfAddress(0x84);
    pane.grid->setCurrentIndex(cell);
    pane.grid->setFocus();

    // While the pane is not editable, a digit opens no editor, so focus stays on the grid.
    QTest::keyClick(pane.grid, '3'); // not editable: nothing opens
    QCOMPARE(QApplication::focusWidget(), pane.grid);

    pane.view.SetEditable(true);
    QTest::keyClick(pane.grid, '3'); // opens the editor with the digit typed
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != nullptr && editor != pane.grid);
    QTest::keyClicks(editor, QStringLiteral("cz")); // "z" is no hex digit: the editor drops it
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits on the next event loop turn
    // The typed '3' and then 'c' give 0x3C. QTRY waits for the delayed commit.
    QTRY_COMPARE(engine->Cpu().ReadDataInBank(1, 0x84), 0x3C);
    QCOMPARE(pane.Cell(0x84), QStringLiteral("3C"));

    // An editor still open when the pane stops being editable is dropped unwritten.
    QTest::keyClick(pane.grid, '7');
    // Focus has moved to a newly opened editor holding the typed '7'.
    QVERIFY(QApplication::focusWidget() != pane.grid);
    pane.view.SetEditable(false);
    QTRY_COMPARE(pane.grid->viewport()->findChild<QLineEdit*>(), nullptr); // deleted later
    QCOMPARE(engine->Cpu().ReadDataInBank(1, 0x84), 0x3C);
    // The dropped edit leaves both the byte and the selected cell as they were.
    QCOMPARE(pane.grid->currentIndex(), cell);
}

void DebuggerPanesTest::TheBankChoiceShowsThatBank() {
    auto engine = FrontPanelChip();
    engine->Cpu().WriteDataInBank(2, 0x80, 0x22);
    engine->Cpu().WriteDataInBank(5, 0x80, 0x55);
    MemoryPane pane(*engine);
    pane.Choose(MemoryRegion::BankedRam, 2);
    // Banks are numbered from 0, so the spin box stops at one below the bank count.
    QCOMPARE(pane.bank->maximum(), CEmuEngine::kFrontPanelBanks - 1);
    QCOMPARE(pane.Cell(0x80), QStringLiteral("22"));
    pane.bank->setValue(5);
    pane.view.Refresh();
    QCOMPARE(pane.Cell(0x80), QStringLiteral("55"));
    // Switching banks changes every cell's content, but a change of bank is not a change of
    // memory, so nothing is marked.
    QVERIFY(!pane.Marked(0x80)); // another bank is not a change
    pane.bank->setValue(CEmuEngine::kFrontPanelBanks + 3);
    // QSpinBox clamps an out-of-range value to its maximum.
    QCOMPARE(pane.bank->value(), CEmuEngine::kFrontPanelBanks - 1);
    // Common RAM and program memory have no banks to choose.
    pane.Choose(MemoryRegion::ProgramMemory);
    QVERIFY(pane.bank->isHidden());
}

void DebuggerPanesTest::ARegionChosenWhileRunningIsReadAtTheNextRefresh() {
    auto engine = FrontPanelChip();
    engine->Cpu().lcd.WriteCell(0, 3, 0x99);
    MemoryPane pane(*engine);
    pane.Choose(MemoryRegion::CommonRam);
    // Changing the combo box directly, with no Refresh, while not editable leaves the grid empty:
    // the new region has not been read yet.
    pane.region->setCurrentIndex(pane.region->findData(static_cast<int>(MemoryRegion::LcdRam)));
    QCOMPARE(pane.model->rowCount(), 0);
    pane.view.Refresh();
    QCOMPARE(pane.Cell(3), QStringLiteral("99"));

    // While editable (the worker parked) the choice is read at once.
    pane.view.SetEditable(true);
    pane.region->setCurrentIndex(
        pane.region->findData(static_cast<int>(MemoryRegion::ProgramMemory)));
    // Once editable, the same kind of change fills the grid at once, with 2048 rows for the front
    // panel.
    QCOMPARE(pane.model->rowCount(),
             static_cast<int>((engine->Chip().Model().programMask + 1) / 8));
}

void DebuggerPanesTest::ChangedCellsAreMarkedUntilTheNextRefresh() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    struct Case {
        MemoryRegion region;
        std::uint32_t changed;
        std::uint32_t kept;
        std::function<void(CCpu&)> change;
    };
    // ram is the first address after the registers. The cell next to it serves as a neighbour that
    // must stay unmarked.
    const std::uint32_t ram = engine->Chip().Map().sfrLimit;
    for (const Case& c : {Case{MemoryRegion::CommonRam, ram, ram + 1,
                               [ram](CCpu& chip) { chip.WriteData(ram, 7); }},
                          Case{MemoryRegion::LcdRam, 0x40, 0x41,
                               [](CCpu& chip) { chip.lcd.WriteCell(0, 0x40, 1); }},
                          Case{MemoryRegion::ProgramMemory, 0x20, 0x21, [](CCpu& chip) {
                                   const std::uint16_t word = 0x1234;
                                   chip.WriteProgram({&word, 1}, 0x20);
                               }}}) {
        // Choose refreshes, so the marks are compared against the contents taken before the
        // change.
        pane.Choose(c.region);
        QVERIFY(!pane.Marked(c.changed));
        c.change(engine->Cpu());
        pane.view.Refresh();
        QVERIFY(pane.Marked(c.changed));
        QVERIFY(!pane.Marked(c.kept));
        // A second refresh with nothing new clears the mark: a mark only covers the changes since
        // the previous refresh.
        pane.view.Refresh();
        QVERIFY(!pane.Marked(c.changed));
    }
}

void DebuggerPanesTest::GoToAddressMovesToCellsOfTheRegionOnly() {
    auto engine = FrontPanelChip();
    MemoryPane pane(*engine);
    struct Case {
        MemoryRegion region;
        const char* typed;
        bool inside;
        std::uint32_t address;
    };
    // The first address outside each region is refused: 4000 for program memory, 7F just below the
    // banked range, 88 past LCD RAM's 8-cell last row, and 80 for common RAM.
    for (const Case c :
         {Case{MemoryRegion::ProgramMemory, "3FFF", true, 0x3FFF},
          Case{MemoryRegion::ProgramMemory, "4000", false, 0},
          Case{MemoryRegion::ProgramMemory, "123", true, 0x123},
          Case{MemoryRegion::BankedRam, "c1", true, 0xC1},
          Case{MemoryRegion::BankedRam, "7F", false, 0}, Case{MemoryRegion::LcdRam, "88", false, 0},
          Case{MemoryRegion::CommonRam, "80", false, 0}}) {
        pane.Choose(c.region);
        // A refused address must leave the current cell at this start, so it is set before each
        // case.
        const QModelIndex start = pane.model->index(1, 1);
        pane.grid->setCurrentIndex(start);
        pane.goTo->setText(QLatin1String(c.typed));
        QTest::keyClick(pane.goTo, Qt::Key_Return);
        const QModelIndex expected = c.inside ? pane.model->IndexOfAddress(c.address) : start;
        QVERIFY2(expected.isValid(), c.typed);
        QCOMPARE(pane.grid->currentIndex(), expected);
    }
}

void DebuggerPanesTest::TheTimerTableShowsALoadedTimer() {
    auto engine = FrontPanelChip();
    CCpu& chip = engine->Cpu();
    ChipStateView view(*engine);
    auto* timers = view.findChild<QTableWidget*>(QStringLiteral("timers"));
    QVERIFY(timers != nullptr);
    for (int n = 0; n < 3; ++n) {
        const TimerRegs& regs = chip.Map().timers[n];
        // Registers are written raw here, so no register-write side effect starts anything before
        // LoadTimer.
        chip.sfr.regs[regs.reloadLow] = 0x20 + n;
        const int select = 1;
        // The two-bit select field at selectShift is cleared and then set to 1, leaving the other
        // control bits untouched.
        chip.sfr.regs[regs.control] = (chip.sfr.RawReg(regs.control) & ~(3 << regs.selectShift)) |
                                      (select << regs.selectShift);
        chip.LoadTimer(n);
        // For n = 0 the reload is 0x20, so the counter is 0x21 = 33 times the prescale that select
        // 1 picks.
        const std::uint32_t counter =
            (0x21u + static_cast<unsigned>(n)) * regs.traits.prescale[select];
        QCOMPARE(chip.timers[static_cast<std::size_t>(n)].counter, counter);
        // One tick makes the counter differ from the loaded value, so the pane is shown to display
        // the live counter.
        chip.timers[static_cast<std::size_t>(n)].Tick();

        view.Refresh();
        QCOMPARE(timers->item(n, ChipStateView::kCounter)->text(), QString::number(counter - 1));
        const QString reload = QStringLiteral("%1").arg(0x20 + n, 2, 16, QLatin1Char('0'));
        // Only the end is checked: the shown reload must finish with these two lower-case digits.
        QVERIFY2(timers->item(n, ChipStateView::kReload)->text().endsWith(reload),
                 qPrintable(timers->item(n, ChipStateView::kReload)->text()));
        QCOMPARE(timers->item(n, ChipStateView::kPrescale)->text(),
                 QString::number(regs.traits.prescale[select]));
    }
    // The interrupt flag is TIF's bit of the timer.
    const TimerRegs& timer1 = chip.Map().timers[1];
    // Only timer 1's flag bit is set, so timer 0 must still show 0.
    chip.sfr.regs[chip.Map().tif] = 1 << timer1.traits.flagBit;
    view.Refresh();
    QCOMPARE(timers->item(1, ChipStateView::kIrqFlag)->text(), QStringLiteral("1"));
    QCOMPARE(timers->item(0, ChipStateView::kIrqFlag)->text(), QStringLiteral("0"));
}

void DebuggerPanesTest::TheClockShowsTheRunStateByName() {
    auto engine = FrontPanelChip();
    ChipStateView view(*engine);
    struct Case {
        RunState state;
        const char* name;
    };
    for (const Case c :
         {Case{RunState::MainClock, "MainClock"}, Case{RunState::SubClock, "SubClock"},
          Case{RunState::Stop, "Stop"}, Case{RunState::Halt, "Halt"}}) {
        engine->Cpu().SetRunState(c.state);
        view.Refresh();
        QCOMPARE(StateText(view, "runState"), QLatin1String(c.name));
    }
    // The cycle count is shown in decimal.
    engine->Cpu().totalCycles = 123456;
    view.Refresh();
    QCOMPARE(StateText(view, "totalCycles"), QStringLiteral("123456"));
    QCOMPARE(StateText(view, "passes"), QString::number(engine->Passes()));

    // SYSCON: bit 0 selects the clock, GIE its own bit.
    CCpu& chip = engine->Cpu();
    const RegisterMap& map = chip.Map();
    struct SysconCase {
        int value;
        const char* clock;
        const char* gie;
    };
    // 1 selects the main clock and 0 the sub clock. The third case adds the GIE bit on top of the
    // main clock.
    for (const SysconCase c : {SysconCase{1, "main", "0"}, SysconCase{0, "sub", "0"},
                               SysconCase{1 | (1 << map.gieBit), "main", "1"}}) {
        chip.sfr.regs[map.syscon] = c.value;
        view.Refresh();
        QCOMPARE(StateText(view, "clockSelect"), QLatin1String(c.clock));
        QCOMPARE(StateText(view, "gie"), QLatin1String(c.gie));
    }
}

void DebuggerPanesTest::TheInterruptRegistersAreShownInHex() {
    auto engine = FrontPanelChip();
    CCpu& chip = engine->Cpu();
    const RegisterMap& map = chip.Map();
    ChipStateView view(*engine);
    struct Case {
        const char* label;
        std::uint8_t reg;
        int value;
    };
    for (const Case c : {Case{"tie", map.tie, 0x05}, Case{"tif", map.tif, 0x02},
                         Case{"pie", map.pie, 0xA0}, Case{"pif", map.pif, 0x0C}}) {
        // A register the model lacks has no address to write, and its label is expected to show a
        // dash.
        if (c.reg != kNoReg) {
            chip.sfr.regs[c.reg] = c.value;
        }
        view.Refresh();
        const QString expected =
            c.reg == kNoReg ? QStringLiteral("-")
                            : QStringLiteral("%1").arg(c.value, 2, 16, QLatin1Char('0')).toUpper();
        QCOMPARE(StateText(view, c.label), expected);
    }
}

void DebuggerPanesTest::AHeldKeyIsMarkedInTheMatrix() {
    auto engine = FrontPanelChip();
    ChipStateView view(*engine);
    auto* keys = view.findChild<KeyMatrixGrid*>(QStringLiteral("keys"));
    QVERIFY(keys != nullptr);
    const int seven = *KeyByCaption("7");
    const int eight = *KeyByCaption("8");
    // The row of key 7 gives the two register and bit pairs that PressKey and ReleaseKey use to
    // drive the matrix.
    const KeyRow& row = Keypad()[static_cast<std::size_t>(seven)].row;
    auto held = [&](int key) {
        const KeyMatrixGrid::Cell cell = keys->CellOf(key);
        return keys->item(cell.row, cell.column)->background() == QBrush(kHeldKeyColour);
    };
    const KeyMatrixGrid::Cell cell = keys->CellOf(seven);
    // The cell for key 7 carries its caption as text.
    QCOMPARE(keys->item(cell.row, cell.column)->text(), QStringLiteral("7"));

    engine->PressKey(row.regA, row.bitA, row.regB, row.bitB, 0);
    view.Refresh();
    QVERIFY(held(seven));
    // Key 8 is checked as well, so a pane that marked every key as held would fail.
    QVERIFY(!held(eight));

    engine->ReleaseKey(row.regA, row.bitA, row.regB, row.bitB);
    // The release is taken from the key status, so the key no longer counts as held at the
    // refresh.
    engine->Cpu().keyStatus.TakeRelease();
    view.Refresh();
    QVERIFY(!held(seven));
    // The On key has no place in the matrix, which CellOf reports as row -1.
    QCOMPARE(keys->CellOf(kOnKey).row, -1);
}

// QTEST_MAIN creates the application object that the widgets need and then runs every slot.
QTEST_MAIN(DebuggerPanesTest)
#include "DebuggerPanesTest.moc"
