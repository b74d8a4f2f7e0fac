// The debugger's memory pane: a region chooser (common RAM with the registers, a bank of banked
// RAM, a bank of LCD RAM, program memory), a hex grid with the values changed since the previous
// refresh marked, and a "Go to address" field.
//
// Threads. The pane reads the chip only in Refresh and writes it only in an edit, both on the
// user-interface thread: Refresh while the engine's worker is parked (or none runs), edits only
// between SetEditable(true) and SetEditable(false), which the window calls while it is parked.
// The grid paints from the copy the last Refresh took. A region or bank chosen while the pane is
// not editable is read at the next Refresh.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;

namespace tq580 {

class CEmuEngine;
class HexGridModel;

class MemoryView : public QWidget {
    Q_OBJECT
public:
    explicit MemoryView(CEmuEngine& engine, QWidget* parent = nullptr);

    void Refresh();
    void SetEditable(bool editable);

private:
    // Hands the chosen region and bank to the grid; reads the chip when `readNow`.
    void ShowChosenRegion(bool readNow);
    void GoToTypedAddress();
    void FitColumns();

    CEmuEngine& engine;
    HexGridModel* model;
    QComboBox* regionChoice;
    QLabel* bankLabel;
    QSpinBox* bankChoice;
    QLineEdit* goToField;
    QTableView* grid;
    bool editable = false;
};

} // namespace tq580
