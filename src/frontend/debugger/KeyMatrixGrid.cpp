/*
 * Lays the keypad's keys out as a grid whose rows are the distinct pin-A lines and whose columns
 * are the distinct pin-B lines, each pin encoded as register × 256 + bit. The constructor builds
 * the sorted pin lists and places each caption, CellOf maps a key back to its cell through the
 * same lists, and Refresh renames the headers from the chip's register map and recolours every
 * cell from the chip's held keys.
 */
#include "frontend/debugger/KeyMatrixGrid.h"

#include "core/CCpu.h"
#include "frontend/debugger/DebuggerColours.h"
#include "keypad/Keypad.h"
#include "model/RegisterNames.h"

#include <QHeaderView>
#include <algorithm>

namespace tq580 {
namespace {

// A pin as the key list keeps it.
int Pin(int reg, int bit) {
    // For example register 3, bit 5 gives 773, and sorting these numbers orders the lines by
    // register, then bit.
    return reg * 256 + bit;
}

// Keys sharing a line add it once, so each line gets one row or column.
void AddOnce(std::vector<int>& pins, int pin) {
    if (std::find(pins.begin(), pins.end(), pin) == pins.end()) {
        pins.push_back(pin);
    }
}

// The pin's position in the list, or -1 when it is absent, which callers use to skip pins outside
// the matrix.
int IndexIn(const std::vector<int>& pins, int pin) {
    const auto at = std::find(pins.begin(), pins.end(), pin);
    return at == pins.end() ? -1 : static_cast<int>(at - pins.begin());
}

// Splits the pin back into register and bit: 773 gives register 3 and bit 5. It is shown as the
// register's name from the map, or as 3 when there is no map or no name, then ".5".
QString PinName(const RegisterMap* map, int pin) {
    const int reg = pin / 256;
    const std::string_view name =
        map == nullptr ? std::string_view() : RegisterNameOf(*map, static_cast<std::uint8_t>(reg));
    const QString regText = name.empty()
                                ? QString::number(reg)
                                : QString::fromLatin1(name.data(), static_cast<int>(name.size()));
    return QStringLiteral("%1.%2").arg(regText).arg(pin % 256);
}

} // namespace

KeyMatrixGrid::KeyMatrixGrid(QWidget* parent) : QTableWidget(parent) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (k == kOnKey) {
            continue;
        }
        const KeyRow& row = Keypad()[static_cast<std::size_t>(k)].row;
        AddOnce(rowPins, Pin(row.regA, row.bitA));
        AddOnce(columnPins, Pin(row.regB, row.bitB));
    }
    std::sort(rowPins.begin(), rowPins.end());
    std::sort(columnPins.begin(), columnPins.end());
    setRowCount(static_cast<int>(rowPins.size()));
    setColumnCount(static_cast<int>(columnPins.size()));
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            // Every cell gets an inert item first, so Refresh can style item(r, c) for any cell
            // without a null check; only cells holding a key are then enabled.
            auto* empty = new QTableWidgetItem;
            empty->setFlags(Qt::NoItemFlags);
            setItem(r, c, empty);
        }
    }
    for (int k = 0; k < kKeyCount; ++k) {
        const Cell cell = CellOf(k);
        if (cell.row >= 0) {
            const std::string_view caption = Keypad()[static_cast<std::size_t>(k)].caption;
            item(cell.row, cell.column)
                ->setText(QString::fromLatin1(caption.data(), static_cast<int>(caption.size())));
            item(cell.row, cell.column)->setFlags(Qt::ItemIsEnabled);
            item(cell.row, cell.column)->setTextAlignment(Qt::AlignCenter);
        }
    }
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

KeyMatrixGrid::Cell KeyMatrixGrid::CellOf(int key) const {
    if (key < 0 || key >= kKeyCount || key == kOnKey) {
        return {};
    }
    const KeyRow& row = Keypad()[static_cast<std::size_t>(key)].row;
    return {IndexIn(rowPins, Pin(row.regA, row.bitA)),
            IndexIn(columnPins, Pin(row.regB, row.bitB))};
}

// Headers are named here rather than in the constructor because the register map comes from the
// chip's current model.
void KeyMatrixGrid::Refresh(const CCpu& chip) {
    const RegisterMap* map = chip.Model().map;
    QStringList rowNames;
    for (const int pin : rowPins) {
        rowNames << PinName(map, pin);
    }
    QStringList columnNames;
    for (const int pin : columnPins) {
        columnNames << PinName(map, pin);
    }
    setVerticalHeaderLabels(rowNames);
    setHorizontalHeaderLabels(columnNames);

    // Held flags are laid out row by row at index r × columns + c; a key whose pins match no row
    // or column is ignored.
    std::vector<bool> held(rowPins.size() * columnPins.size(), false);
    for (const CPoint& key : chip.keyStatus.Keys()) {
        const int r = IndexIn(rowPins, key.x);
        const int c = IndexIn(columnPins, key.y);
        if (r >= 0 && c >= 0) {
            held[static_cast<std::size_t>(r) * columnPins.size() + static_cast<std::size_t>(c)] =
                true;
        }
    }
    // Every cell is restyled, not only the held ones, so a key released since the last refresh
    // loses its colour and bold.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            const bool down =
                held[static_cast<std::size_t>(r) * columnPins.size() + static_cast<std::size_t>(c)];
            QTableWidgetItem* cell = item(r, c);
            cell->setBackground(down ? QBrush(kHeldKeyColour) : QBrush());
            QFont font = cell->font();
            font.setBold(down);
            cell->setFont(font);
        }
    }
}

} // namespace tq580
