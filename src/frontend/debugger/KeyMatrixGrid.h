// The calculator's keys laid out on the key matrix: a row for each return line (pin A), a column
// for each scan line (pin B), each key under its caption, the keys the chip holds down marked.
// "on" joins no pins (it restarts the engine), so it has no place in the matrix.
#pragma once

#include <QTableWidget>
#include <vector>

namespace tq580 {

class CCpu;

class KeyMatrixGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit KeyMatrixGrid(QWidget* parent = nullptr);

    // Marks the keys in the chip's key list and names the lines by the model's registers.
    void Refresh(const CCpu& chip);

    // The cell of key `key` (an index into the keypad); {-1, -1} for "on".
    struct Cell {
        int row = -1;
        int column = -1;
    };
    Cell CellOf(int key) const;

private:
    std::vector<int> rowPins;    // pin A of each row, register × 256 + bit
    std::vector<int> columnPins; // pin B of each column
};

} // namespace tq580
