/*
 * Presents one region of the chip's memory, in one bank, as a table: an address column, cells from
 * kFirstCellColumn on, and optionally a text column. It keeps two readings, current and previous.
 * Refresh swaps them and reads again, so a cell that differs from the last reading is coloured
 * kChangedCellColour. Show switches region or bank with a model reset, and Refresh also resets
 * when the region's shape has changed. Edits go through setData to WriteRegionCell, and the value
 * is then read back.
 */
#include "frontend/debugger/HexGridModel.h"

#include "engine/CEmuEngine.h"
#include "frontend/debugger/DebuggerColours.h"

#include <algorithm>

namespace tq580 {
namespace {

QString Hex(std::uint32_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// Example: base 0 with 0x10000 cells gives last 0xFFFF and 4 digits. Zero cells make last the base
// itself, and the result stays between 2 and 8.
int AddressDigits(const RegionShape& shape) {
    const std::uint32_t last = shape.base + (shape.cells == 0 ? 0 : shape.cells - 1);
    int digits = 2;
    // Stopping at 8 digits keeps the shift below 32 bits.
    while (digits < 8 && (last >> (4 * digits)) != 0) {
        ++digits;
    }
    return digits;
}

} // namespace

HexGridModel::HexGridModel(CEmuEngine& host, QObject* parent)
    : QAbstractTableModel(parent), engine(host) {}

void HexGridModel::Show(MemoryRegion newRegion, int newBank, bool readNow) {
    // The same region and bank, already read, needs no reset.
    if (loaded && newRegion == region && newBank == bank) {
        return;
    }
    beginResetModel();
    region = newRegion;
    bank = newBank;
    // Without readNow the model stays unloaded, so rowCount is 0 until the next Refresh.
    loaded = false;
    // A smaller region after program memory need not keep its 8 MiB of copies.
    current = {};
    previous = {};
    if (readNow) {
        shape = ShapeOf(engine.Chip(), region);
        ReadRegion(engine.Chip(), region, bank, current);
        // Both readings are equal, so nothing shows as changed right after a switch.
        previous = current;
        loaded = true;
    }
    endResetModel();
}

void HexGridModel::Refresh() {
    const RegionShape fresh = ShapeOf(engine.Chip(), region);
    if (!loaded || fresh != shape) {
        // Another region, bank or model than the last reading: nothing to compare with.
        beginResetModel();
        shape = fresh;
        ReadRegion(engine.Chip(), region, bank, current);
        previous = current;
        loaded = true;
        endResetModel();
        return;
    }
    // The swap keeps the older reading as previous without copying it, and the read then refills
    // current.
    previous.swap(current);
    ReadRegion(engine.Chip(), region, bank, current);
    if (rowCount() > 0) {
        // The whole grid is announced, since any cell or its colour may have changed.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

QModelIndex HexGridModel::IndexOfAddress(std::uint32_t address) const {
    if (!loaded || !shape.Contains(address)) {
        return {};
    }
    // Example: base 0x100 with 16 cells per row puts address 0x125 at offset 0x25 (37), that is
    // row 2, column kFirstCellColumn + 5.
    const std::uint32_t offset = address - shape.base;
    const auto perRow = static_cast<std::uint32_t>(CellsPerRow());
    return index(static_cast<int>(offset / perRow),
                 kFirstCellColumn + static_cast<int>(offset % perRow));
}

std::optional<std::uint32_t> HexGridModel::AddressOf(const QModelIndex& index) const {
    const std::optional<std::uint32_t> offset = OffsetOf(index);
    if (!offset) {
        return std::nullopt;
    }
    return shape.base + *offset;
}

std::optional<std::uint32_t> HexGridModel::OffsetOf(const QModelIndex& index) const {
    // The address and text columns have no offset.
    if (!loaded || !index.isValid() || index.column() < kFirstCellColumn ||
        index.column() >= TextColumn()) {
        return std::nullopt;
    }
    const std::uint32_t offset =
        static_cast<std::uint32_t>(index.row()) * static_cast<std::uint32_t>(CellsPerRow()) +
        static_cast<std::uint32_t>(index.column() - kFirstCellColumn);
    if (offset >= current.size()) {
        return std::nullopt; // the last row of a region that does not fill it
    }
    return offset;
}

bool HexGridModel::IsChanged(std::uint32_t address) const {
    if (!loaded || !shape.Contains(address)) {
        return false;
    }
    const std::uint32_t offset = address - shape.base;
    return current[offset] != previous[offset];
}

int HexGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !loaded) {
        return 0;
    }
    const auto perRow = static_cast<std::size_t>(CellsPerRow());
    // Rounded up, for example 37 cells at 16 per row make 3 rows.
    return static_cast<int>((current.size() + perRow - 1) / perRow);
}

int HexGridModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return TextColumn() + (HasText() ? 1 : 0);
}

QString HexGridModel::RowText(int row) const {
    QString text;
    // Each row's text covers 16 cells; printable ASCII 0x20 to 0x7E is shown as is, and anything
    // else as '.'.
    const std::size_t first = static_cast<std::size_t>(row) * 16;
    const std::size_t end = std::min(first + 16, current.size());
    for (std::size_t i = first; i < end; ++i) {
        const std::uint16_t c = current[i];
        text += (c >= 0x20 && c < 0x7F) ? QChar(c) : QLatin1Char('.');
    }
    return text;
}

QVariant HexGridModel::data(const QModelIndex& index, int role) const {
    if (!loaded || !index.isValid()) {
        return {};
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == kAddressColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                : QVariant(Qt::AlignCenter);
    }
    if (index.column() == kAddressColumn) {
        if (role != Qt::DisplayRole) {
            return {};
        }
        const std::uint32_t rowStart =
            shape.base + static_cast<std::uint32_t>(index.row() * CellsPerRow());
        return Hex(rowStart, AddressDigits(shape));
    }
    if (HasText() && index.column() == TextColumn()) {
        return role == Qt::DisplayRole ? QVariant(RowText(index.row())) : QVariant();
    }
    const std::optional<std::uint32_t> offset = OffsetOf(index);
    if (!offset) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Hex(current[*offset], shape.digits);
    case Qt::BackgroundRole:
        // A cell is coloured when it differs from the reading before the last Refresh.
        return current[*offset] != previous[*offset] ? QVariant(kChangedCellColour) : QVariant();
    case kDigitsRole:
        // HexCellEditor reads this role to size its editor.
        return shape.digits;
    default:
        return {};
    }
}

QVariant HexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (section == kAddressColumn) {
        return tr("Address");
    }
    if (HasText() && section == TextColumn()) {
        return tr("Text");
    }
    // A cell column's header is its offset within the row, for example kFirstCellColumn + 10 gives
    // "+A".
    return QStringLiteral("+%1").arg(section - kFirstCellColumn, 0, 16).toUpper();
}

Qt::ItemFlags HexGridModel::flags(const QModelIndex& index) const {
    if (!OffsetOf(index)) {
        // Address, text and past-the-end cells are enabled but can be neither selected nor edited.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool HexGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const std::optional<std::uint32_t> offset = OffsetOf(index);
    if (!editable || role != Qt::EditRole || !offset) {
        return false;
    }
    const QString text = value.toString().trimmed();
    // Input is checked again here because setData can be called without HexCellEditor.
    const bool hexDigitsOnly = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
    });
    if (text.isEmpty() || text.size() > shape.digits || !hexDigitsOnly ||
        !WriteRegionCell(engine.Cpu(), region, bank, *offset, text.toUInt(nullptr, 16))) {
        return false;
    }
    // Show what the chip holds now, not what was typed.
    current[*offset] = ReadRegionCell(engine.Chip(), region, bank, *offset);
    const int lastColumn = columnCount() - 1;
    emit dataChanged(index, index);
    // The row's text column is repainted too, since it shows the same cells.
    if (HasText()) {
        emit dataChanged(this->index(index.row(), lastColumn),
                         this->index(index.row(), lastColumn));
    }
    return true;
}

} // namespace tq580
