/*
 * Shows the chip's registers as name and value rows, rebuilt on each ShowChip, and highlights a
 * watched row whose text differs from the one shown at the previous distinct stop. The rows shown
 * are recorded by name in m_shown; when a new stop arrives they become m_baseline, which AddRow
 * compares against.
 */
#include "frontend/debugger/RegistersView.h"

#include "core/CCpu.h"
#include "frontend/debugger/StopText.h"
#include "model/RegisterNames.h"

#include <QHeaderView>
#include <QScrollBar>

namespace tq580 {
namespace {

// Upper-case hex padded with zeros to the width: Hex(0x1a, 2) gives "1A", and Hex(0x1234, 6) gives
// "001234".
QString Hex(std::uint32_t value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The raw status as two hex digits, followed by each flag's bit as 0 or 1, with the trailing space
// trimmed.
QString Flags(int status) {
    static constexpr std::pair<const char*, int> kFlags[] = {
        {"C", CSFRRam::kC},   {"DC", CSFRRam::kDC}, {"Z", CSFRRam::kZ},
        {"OV", CSFRRam::kOV}, {"LE", CSFRRam::kLE}, {"GE", CSFRRam::kGE},
    };
    QString text = Hex(static_cast<std::uint32_t>(status), 2) + QLatin1String("  ");
    for (const auto& [name, bit] : kFlags) {
        text += QStringLiteral("%1=%2 ").arg(QLatin1String(name)).arg((status >> bit) & 1);
    }
    return text.trimmed();
}

} // namespace

RegistersView::RegistersView(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({QStringLiteral("Register"), QStringLiteral("Value")});
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFont(QFont(QStringLiteral("monospace")));
}

QColor RegistersView::HighlightColor() {
    return QColor(255, 214, 102);
}

void RegistersView::ShowChip(const CCpu& cpu, std::uint64_t passes) {
    // A stop is identified by the pass count and the cycle total together; showing the same stop
    // again keeps the baseline, so its highlights survive a repaint.
    const std::pair<std::uint64_t, std::uint32_t> stop{passes, cpu.totalCycles};
    const bool newStop = stop != m_shownStop;
    if (newStop) {
        m_baseline = std::move(m_shown);
        m_shownStop = stop;
    }
    m_shown.clear();
    // Clearing the rows resets the scroll position, so the position is taken first and restored at
    // the end.
    const int scrolled = verticalScrollBar()->value();
    setRowCount(0);
    const CSFRRam& sfr = cpu.sfr;
    const RegisterMap& map = cpu.Map();
    AddRow(QStringLiteral("PC"), Hex(cpu.GetPC(), 6), true);
    AddRow(QStringLiteral("SP"), Hex(static_cast<std::uint32_t>(sfr.GetSP()), 2), true);
    AddRow(QStringLiteral("ACC"), Hex(static_cast<std::uint32_t>(sfr.GetAcc()), 2), true);
    AddRow(QStringLiteral("Flags"), Flags(sfr.RawReg(map.status)), true);
    AddRow(QStringLiteral("Run state"), RunStateName(cpu.GetRunState()), true);
    // Cycles and Passes are not watched, since they differ at every new stop.
    AddRow(QStringLiteral("Cycles"), QString::number(cpu.totalCycles), false);
    AddRow(QStringLiteral("Passes"), QString::number(passes), false);
    for (const RegisterName& reg : RegisterNames(map)) {
        AddRow(QString::fromLatin1(reg.name.data(), static_cast<qsizetype>(reg.name.size())),
               Hex(static_cast<std::uint32_t>(sfr.RawReg(reg.reg)), 2), true);
    }
    resizeColumnToContents(kNameColumn);
    verticalScrollBar()->setValue(scrolled);
}

void RegistersView::AddRow(const QString& name, const QString& value, bool watchChanges) {
    const int row = rowCount();
    insertRow(row);
    auto* nameItem = new QTableWidgetItem(name);
    auto* valueItem = new QTableWidgetItem(value);
    const auto before = m_baseline.find(name);
    // A name absent from the baseline, as on the first show, is never highlighted.
    if (watchChanges && before != m_baseline.end() && before->second != value) {
        nameItem->setBackground(HighlightColor());
        valueItem->setBackground(HighlightColor());
    }
    setItem(row, kNameColumn, nameItem);
    setItem(row, kValueColumn, valueItem);
    m_shown.emplace(name, value);
}

QString RegistersView::ValueOf(const QString& name) const {
    const auto found = m_shown.find(name);
    return found == m_shown.end() ? QString() : found->second;
}

// Answers from the table itself: the first row with that name counts as highlighted when its value
// cell has the highlight colour.
bool RegistersView::IsHighlighted(const QString& name) const {
    for (int row = 0; row < rowCount(); ++row) {
        if (item(row, kNameColumn)->text() == name) {
            return item(row, kValueColumn)->background().color() == HighlightColor();
        }
    }
    return false;
}

} // namespace tq580
