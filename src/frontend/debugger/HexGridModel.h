// The rows of the hex view: an address column, 16 bytes (or 8 program words) a row, and for byte
// regions their characters. Rows are computed on demand from a copy of the region taken at the
// last refresh, so that painting never reads the chip (which may be running by then) and program
// memory needs no object per row or word.
#pragma once

#include "frontend/debugger/MemoryRegion.h"

#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <vector>

namespace tq580 {

class CEmuEngine;

class HexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kAddressColumn = 0;
    static constexpr int kFirstCellColumn = 1;
    // The hex digits a cell holds (2 or 4), for the cell editor.
    static constexpr int kDigitsRole = Qt::UserRole + 1;

    explicit HexGridModel(CEmuEngine& engine, QObject* parent = nullptr);

    // Chooses what the grid shows. With `readNow` the chip is read at once; otherwise the grid
    // stays empty until the next Refresh, since the chip may be running.
    void Show(MemoryRegion newRegion, int newBank, bool readNow);
    // Reads the chip again; cells whose value differs from the previous reading of the same
    // region and bank are marked as changed.
    void Refresh();
    void SetEditable(bool on) { editable = on; }

    MemoryRegion Region() const { return region; }
    int Bank() const { return bank; }
    const RegionShape& Shape() const { return shape; }
    int CellsPerRow() const { return shape.digits == 2 ? 16 : 8; }
    bool HasText() const { return shape.digits == 2; }
    int TextColumn() const { return kFirstCellColumn + CellsPerRow(); }

    // The grid cell of an address of the region, and the address of a grid cell.
    QModelIndex IndexOfAddress(std::uint32_t address) const;
    std::optional<std::uint32_t> AddressOf(const QModelIndex& index) const;
    bool IsChanged(std::uint32_t address) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes hex digits; refused (false) while not editable, for a value that does not fit the
    // cell, and outside the region.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::optional<std::uint32_t> OffsetOf(const QModelIndex& index) const;
    QString RowText(int row) const;

    CEmuEngine& engine;
    MemoryRegion region = MemoryRegion::CommonRam;
    int bank = 0;
    RegionShape shape;
    bool loaded = false; // the copies hold the region and bank shown
    bool editable = false;
    std::vector<std::uint16_t> current;
    std::vector<std::uint16_t> previous; // the reading before, for the change marks
};

} // namespace tq580
