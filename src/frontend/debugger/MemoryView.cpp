#include "frontend/debugger/MemoryView.h"

#include "engine/CEmuEngine.h"
#include "frontend/debugger/HexCellEditor.h"
#include "frontend/debugger/HexGridModel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tq580 {

MemoryView::MemoryView(CEmuEngine& host, QWidget* parent)
    : QWidget(parent), engine(host), model(new HexGridModel(host, this)),
      regionChoice(new QComboBox(this)), bankLabel(new QLabel(tr("Bank"), this)),
      bankChoice(new QSpinBox(this)), goToField(new QLineEdit(this)), grid(new QTableView(this)) {
    regionChoice->setObjectName(QStringLiteral("region"));
    regionChoice->addItem(tr("Common RAM"), static_cast<int>(MemoryRegion::CommonRam));
    regionChoice->addItem(tr("Banked RAM"), static_cast<int>(MemoryRegion::BankedRam));
    regionChoice->addItem(tr("LCD RAM"), static_cast<int>(MemoryRegion::LcdRam));
    regionChoice->addItem(tr("Program memory"), static_cast<int>(MemoryRegion::ProgramMemory));
    bankChoice->setObjectName(QStringLiteral("bank"));
    bankChoice->setRange(0, 0);
    goToField->setObjectName(QStringLiteral("goToAddress"));
    goToField->setPlaceholderText(tr("Go to address"));
    goToField->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,6}")), goToField));

    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model);
    grid->setItemDelegate(new HexCellEditor(grid));
    grid->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Fixed row heights and column widths: with 256 K rows of program memory, nothing may ask
    // every row for its size.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setStretchLastSection(true);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(regionChoice);
    chooser->addWidget(bankLabel);
    chooser->addWidget(bankChoice);
    chooser->addStretch();
    chooser->addWidget(goToField);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(chooser);
    layout->addWidget(grid);

    // Reading at once is safe only while the chip is held for editing.
    connect(regionChoice, &QComboBox::currentIndexChanged, this,
            [this] { ShowChosenRegion(editable); });
    connect(bankChoice, &QSpinBox::valueChanged, this, [this] { ShowChosenRegion(editable); });
    connect(goToField, &QLineEdit::returnPressed, this, [this] { GoToTypedAddress(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });
    ShowChosenRegion(false);
}

void MemoryView::Refresh() {
    ShowChosenRegion(false); // the model may have changed the banks since
    model->Refresh();
}

void MemoryView::SetEditable(bool on) {
    editable = on;
    model->SetEditable(on);
    grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    if (!on && grid->viewport()->findChild<QLineEdit*>() != nullptr) {
        // An editor still open when the chip is let go is dropped (the model would refuse its
        // value anyway): nothing may write the chip while it runs.
        const QModelIndex at = grid->currentIndex();
        grid->reset();
        grid->setCurrentIndex(at);
    }
}

void MemoryView::ShowChosenRegion(bool readNow) {
    const auto region = static_cast<MemoryRegion>(regionChoice->currentData().toInt());
    // The bank count is set by model selection, which never happens while a worker runs, so
    // it may be read at any time on this thread.
    const int banks = ShapeOf(engine.Chip(), region).banks;
    bankLabel->setVisible(banks > 1);
    bankChoice->setVisible(banks > 1);
    {
        const QSignalBlocker quiet(bankChoice);
        bankChoice->setRange(0, banks - 1);
    }
    model->Show(region, bankChoice->value(), readNow);
}

void MemoryView::FitColumns() {
    const QFontMetrics metrics = grid->fontMetrics();
    const int digits = model->Shape().digits;
    grid->setColumnWidth(HexGridModel::kAddressColumn,
                         metrics.horizontalAdvance(QStringLiteral("000000")) + 12);
    const int cell = metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 10;
    for (int c = HexGridModel::kFirstCellColumn; c < model->TextColumn(); ++c) {
        grid->setColumnWidth(c, cell);
    }
}

void MemoryView::GoToTypedAddress() {
    bool ok = false;
    const uint address = goToField->text().toUInt(&ok, 16);
    const QModelIndex cell = ok ? model->IndexOfAddress(address) : QModelIndex();
    // An address outside the region is refused: the field keeps it, marked, and the grid stays.
    goToField->setStyleSheet(cell.isValid() ? QString()
                                            : QStringLiteral("QLineEdit { color: red; }"));
    if (!cell.isValid()) {
        return;
    }
    grid->setCurrentIndex(cell);
    grid->scrollTo(cell, QAbstractItemView::PositionAtCenter);
}

} // namespace tq580
