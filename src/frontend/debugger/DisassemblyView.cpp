/*
 * Fills a six-column read-only table with the listing around a focus address, rebuilding every row
 * on each ShowChip. Every cell stores its line's address in Qt::UserRole. AddressAt reads it from
 * the address column, and RowOf, SelectedAddress and SelectAddress all work through it. An
 * instruction decoder is cached per chip family and model name. A click in the mark column only
 * emits BreakpointToggleAsked with that row's address; the owner decides what to change.
 */
#include "frontend/debugger/DisassemblyView.h"

#include "core/CCpu.h"
#include "frontend/debugger/DebugSymbols.h"
#include "frontend/debugger/ListingAround.h"
#include "model/ChipModels.h"
#include "peripherals/CRomBPM.h"

#include <QHeaderView>

namespace tq580 {
namespace {

// For example, Hex(0x1A2B, 6) gives "001A2B".
QString Hex(std::uint32_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

const QColor kPcLine(198, 226, 255);
const QColor kBreakpointRed(200, 0, 0);

} // namespace

DisassemblyView::DisassemblyView(QWidget* parent) : QTableWidget(0, 6, parent) {
    setHorizontalHeaderLabels({QString(), QString(), QStringLiteral("Address"),
                               QStringLiteral("Label"), QStringLiteral("Words"),
                               QStringLiteral("Instruction")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // One line per instruction, also when the window is narrow: a wrapped operand would make
    // the lines around the program counter uneven.
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(false);
    setFont(QFont(QStringLiteral("monospace")));
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // cellClicked can report a row outside the table, so the range is checked before its
        // address is read.
        if (column == kMarkColumn && row >= 0 && row < rowCount()) {
            emit BreakpointToggleAsked(AddressAt(row));
        }
    });
}

const assembly::InstructionText* DisassemblyView::TextFor(const CCpu& cpu) {
    // Only these two families decode.
    if (cpu.family != kFamily3 && cpu.family != kFamily1) {
        return nullptr; // no model selected: nothing decodes
    }
    // The decoder is rebuilt only when the family or model name differs from the cached one.
    if (!m_text || m_textFamily != cpu.family || m_textModel != cpu.modelName) {
        m_text = std::make_unique<assembly::InstructionText>(cpu.family, cpu.modelName);
        m_textFamily = cpu.family;
        m_textModel = cpu.modelName;
    }
    return m_text.get();
}

void DisassemblyView::ShowChip(const CCpu& cpu, const CRomBPM& breakpoints, std::uint32_t focus,
                               const DebugSymbols& symbols) {
    // The selection is read before setRowCount(0) clears the rows it refers to.
    const std::optional<std::uint32_t> selected = SelectedAddress();
    setRowCount(0);
    const assembly::InstructionText* text = TextFor(cpu);
    // Without a decoder the table is left empty.
    if (text == nullptr) {
        return;
    }
    const std::uint32_t pc = cpu.GetPC();
    const std::vector<DisasmLine> lines = ListingAround(
        [&cpu](std::uint32_t address) { return cpu.ReadProgramWord(address); }, *text, focus,
        kLinesBefore, kLinesAfter, kProgramWords, symbols.Empty() ? nullptr : &symbols.names);
    setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < rowCount(); ++row) {
        const DisasmLine& line = lines[static_cast<std::size_t>(row)];
        // Each line's mark comes from the engine's breakpoint table, read afresh on every redraw.
        const bool enabled = breakpoints.Entry(line.address)[CRomBPM::kEnabled] != 0;
        QString words = Hex(line.words[0], 4);
        // A two-word instruction shows both words, for example "1234 ABCD".
        if (line.wordCount == 2) {
            words += QLatin1Char(' ') + Hex(line.words[1], 4);
        }
        const QString label = symbols.NameAt(line.address);
        const QString cells[] = {enabled ? kBreakpointMark : QString(),
                                 line.address == pc ? kPcMark : QString(),
                                 Hex(line.address, 6),
                                 label.isEmpty() ? QString() : label + QLatin1Char(':'),
                                 words,
                                 QString::fromStdString(line.text)};
        // cells has one entry per column, and every item carries the address, so any column's item
        // maps back to its line.
        for (int column = 0; column < columnCount(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(Qt::UserRole, line.address);
            if (line.address == pc) {
                item->setBackground(kPcLine);
            }
            if (column == kMarkColumn) {
                item->setForeground(kBreakpointRed);
                item->setTextAlignment(Qt::AlignCenter);
                item->setToolTip(QStringLiteral("Click to set or clear a breakpoint (F9)"));
            }
            setItem(row, column, item);
        }
    }
    // Every column but the instruction text is fitted to its contents; the text column stretches
    // to the remaining width.
    for (int column = 0; column < kTextColumn; ++column) {
        resizeColumnToContents(column);
    }
    if (rowCount() == 0) {
        return;
    }
    // The selection stays where the user put it while that line is shown; else the focus.
    const int kept = selected ? RowOf(*selected) : -1;
    // If the selected address is no longer shown, RowOf gives -1 and the focus line is selected
    // instead. If the focus is missing too, row 0 is selected.
    const int selectRow = kept >= 0 ? kept : std::max(RowOf(focus), 0);
    setCurrentCell(selectRow, kAddressColumn);
    scrollToItem(item(selectRow, kAddressColumn), QAbstractItemView::PositionAtCenter);
}

std::optional<std::uint32_t> DisassemblyView::SelectedAddress() const {
    const int row = currentRow();
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    return AddressAt(row);
}

bool DisassemblyView::SelectAddress(std::uint32_t address) {
    const int row = RowOf(address);
    if (row < 0) {
        return false;
    }
    setCurrentCell(row, kAddressColumn);
    scrollToItem(item(row, kAddressColumn), QAbstractItemView::PositionAtCenter);
    return true;
}

int DisassemblyView::RowOf(std::uint32_t address) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (AddressAt(row) == address) {
            return row;
        }
    }
    return -1;
}

std::uint32_t DisassemblyView::AddressAt(int row) const {
    const QTableWidgetItem* cell = item(row, kAddressColumn);
    // A row with no address cell yields 0.
    return cell == nullptr ? 0 : cell->data(Qt::UserRole).toUInt();
}

} // namespace tq580
