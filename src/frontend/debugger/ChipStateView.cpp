/*
 * Fills the debugger's chip-state pane from the engine's chip. The constructor builds a fixed
 * three-row timer table and labelled rows for the clock and interrupt registers, all showing "-"
 * at first. Refresh rewrites every cell from the current register values through the three Refresh
 * helpers and the key grid. Anything the register map marks kNoReg is shown as "-" rather than
 * read.
 */
#include "frontend/debugger/ChipStateView.h"

#include "engine/CEmuEngine.h"
#include "frontend/debugger/KeyMatrixGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tq580 {
namespace {

const QString kAbsent = QStringLiteral("-");

// Zero-pads to the given width in base 16 and upper-cases, so Hex(0x1a, 4) gives "001A".
QString Hex(unsigned value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Shows a whole special-function register as two hex digits, or "-" when the map has none.
QString RegisterText(const CSFRRam& sfr, std::uint8_t reg) {
    return reg == kNoReg ? kAbsent : Hex(static_cast<unsigned>(sfr.RawReg(reg)), 2);
}

QString BitText(const CSFRRam& sfr, RegBit bit) {
    return bit.Exists() ? QString::number(sfr.RawRegBit(bit)) : kAbsent;
}

// Values outside the four named states fall back to their number.
QString RunStateName(RunState state) {
    switch (state) {
    case RunState::MainClock:
        return QStringLiteral("MainClock");
    case RunState::SubClock:
        return QStringLiteral("SubClock");
    case RunState::Stop:
        return QStringLiteral("Stop");
    case RunState::Halt:
        return QStringLiteral("Halt");
    }
    return QString::number(static_cast<int>(state));
}

// Each value label starts as "-", carries an object name so it can be found by name, and can be
// selected for copying but not edited.
QLabel* AddRow(QFormLayout* form, const QString& caption, const char* name) {
    auto* value = new QLabel(kAbsent);
    value->setObjectName(QLatin1String(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(caption, value);
    return value;
}

} // namespace

// Every table cell is created here once, so the Refresh helpers can set text through item(row,
// column) without checking for null. Cells are only enabled, so they can be neither selected nor
// edited.
ChipStateView::ChipStateView(CEmuEngine& host, QWidget* parent)
    : QWidget(parent), engine(host), timers(new QTableWidget(3, kTimerColumns, this)),
      keys(new KeyMatrixGrid(this)) {
    timers->setObjectName(QStringLiteral("timers"));
    timers->setHorizontalHeaderLabels({tr("Counter"), tr("Reload"), tr("Prescale"), tr("Running"),
                                       tr("IRQ enable"), tr("IRQ flag"), tr("Overflow")});
    timers->setVerticalHeaderLabels({tr("Timer 0"), tr("Timer 1"), tr("Timer 2")});
    for (int r = 0; r < timers->rowCount(); ++r) {
        for (int c = 0; c < kTimerColumns; ++c) {
            auto* cell = new QTableWidgetItem(kAbsent);
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            timers->setItem(r, c, cell);
        }
    }
    timers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    timers->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    keys->setObjectName(QStringLiteral("keys"));

    auto* clockBox = new QGroupBox(tr("Clock"));
    auto* clockForm = new QFormLayout(clockBox);
    runState = AddRow(clockForm, tr("Run state"), "runState");
    clockSelect = AddRow(clockForm, tr("Clock select"), "clockSelect");
    totalCycles = AddRow(clockForm, tr("Cycles"), "totalCycles");
    passes = AddRow(clockForm, tr("Passes"), "passes");

    auto* irqBox = new QGroupBox(tr("Interrupts"));
    auto* irqForm = new QFormLayout(irqBox);
    gie = AddRow(irqForm, tr("GIE"), "gie");
    tie = AddRow(irqForm, tr("TIE"), "tie");
    tif = AddRow(irqForm, tr("TIF"), "tif");
    pie = AddRow(irqForm, tr("PIE"), "pie");
    pif = AddRow(irqForm, tr("PIF"), "pif");

    auto* timerBox = new QGroupBox(tr("Timers"));
    (new QVBoxLayout(timerBox))->addWidget(timers);
    auto* keyBox = new QGroupBox(tr("Key matrix"));
    (new QVBoxLayout(keyBox))->addWidget(keys);

    auto* registers = new QHBoxLayout;
    registers->addWidget(clockBox);
    registers->addWidget(irqBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(timerBox);
    layout->addLayout(registers);
    layout->addWidget(keyBox);
}

void ChipStateView::Refresh() {
    RefreshTimers();
    RefreshClock();
    RefreshInterrupts();
    keys->Refresh(engine.Chip());
}

// Does nothing, so the pane stays read-only in every debugger state.
void ChipStateView::SetEditable(bool /*editable*/) {}

void ChipStateView::RefreshTimers() {
    const CCpu& chip = engine.Chip();
    const CSFRRam& sfr = chip.sfr;
    const RegisterMap& map = chip.Map();
    for (int n = 0; n < 3; ++n) {
        const TimerRegs& regs = map.timers[n];
        const CTimer& timer = chip.timers[static_cast<std::size_t>(n)];
        auto set = [&](int column, const QString& text) { timers->item(n, column)->setText(text); };
        // A timer that has no control register in the map shows a whole row of "-".
        if (regs.control == kNoReg) {
            for (int c = 0; c < kTimerColumns; ++c) {
                set(c, kAbsent);
            }
            continue;
        }
        // The same registers the timer reads at a load, read the same way.
        unsigned reload = static_cast<unsigned>(sfr.RawReg(regs.reloadLow));
        // Without a high reload register the value is one byte. With one, low 0x34 and high 0x12
        // give 0x1234, shown in four digits instead of two.
        if (regs.reloadHigh != kNoReg) {
            reload |= static_cast<unsigned>(sfr.RawReg(regs.reloadHigh)) << 8;
        }
        // The two clock-select bits at selectShift index the prescale table: control 0x30 with
        // shift 4 gives 3.
        const auto select = static_cast<unsigned>(sfr.RawReg(regs.control) >> regs.selectShift) & 3;
        // A timer counts as running only when its run bit is 1 and its inhibit bit is 0.
        const bool running = sfr.RawRegBit(regs.run) == 1 && sfr.RawRegBit(regs.inhibit) == 0;
        set(kCounter, QString::number(timer.counter));
        set(kReload, Hex(reload, regs.reloadHigh != kNoReg ? 4 : 2));
        set(kPrescale, QString::number(regs.traits.prescale[select]));
        set(kRunning, running ? tr("yes") : tr("no"));
        set(kIrqEnable, BitText(sfr, regs.enable));
        set(kIrqFlag,
            BitText(sfr, map.tif == kNoReg ? RegBit{} : RegBit{map.tif, regs.traits.flagBit}));
        set(kOverflow, QString::number(timer.overflow));
    }
}

void ChipStateView::RefreshClock() {
    const CCpu& chip = engine.Chip();
    runState->setText(RunStateName(chip.GetRunState()));
    // Bit 0 of the system control register picks the clock: 1 is main and 0 is sub. The pane shows
    // "-" when the chip has no such register.
    clockSelect->setText(chip.Map().syscon == kNoReg                     ? kAbsent
                         : chip.sfr.RawRegBit(chip.Map().syscon, 0) == 1 ? tr("main")
                                                                         : tr("sub"));
    totalCycles->setText(QString::number(chip.totalCycles));
    passes->setText(QString::number(engine.Passes()));
}

void ChipStateView::RefreshInterrupts() {
    const CSFRRam& sfr = engine.Chip().sfr;
    const RegisterMap& map = engine.Chip().Map();
    // GIE is a single bit of the system control register at gieBit, while the other four are shown
    // as whole registers.
    gie->setText(map.syscon == kNoReg ? kAbsent : BitText(sfr, RegBit{map.syscon, map.gieBit}));
    tie->setText(RegisterText(sfr, map.tie));
    tif->setText(RegisterText(sfr, map.tif));
    pie->setText(RegisterText(sfr, map.pie));
    pif->setText(RegisterText(sfr, map.pif));
}

} // namespace tq580
