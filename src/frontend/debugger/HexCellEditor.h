// The editor of one hex cell: a line edit that takes only as many hex digits as the cell holds.
#pragma once

#include <QStyledItemDelegate>

namespace tq580 {

class HexCellEditor : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // An editor left with no digits changes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

} // namespace tq580
