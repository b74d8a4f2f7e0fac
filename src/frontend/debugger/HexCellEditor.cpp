/*
 * Edits one hex cell of a HexGridModel. The editor's length and validator come from the cell's
 * kDigitsRole: with 4 digits, "0" to "FFFF" are accepted. The model receives the text, not a
 * number, and does its own parsing and writing.
 */
#include "frontend/debugger/HexCellEditor.h"

#include "frontend/debugger/HexGridModel.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tq580 {

QWidget* HexCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                     const QModelIndex& index) const {
    const int digits = index.data(HexGridModel::kDigitsRole).toInt();
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(digits);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,%1}").arg(digits)), edit));
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

void HexCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model,
                                 const QModelIndex& index) const {
    const auto* edit = qobject_cast<QLineEdit*>(editor);
    // The pattern needs at least one digit, so empty text is not acceptable input and the model is
    // not called.
    if (edit != nullptr && edit->hasAcceptableInput()) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
}

} // namespace tq580
