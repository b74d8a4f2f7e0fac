// The registers tab: program counter, stack pointer, accumulator and flags, the core's run
// state, cycles and passes, then every named register of the chip's model. Values that changed
// since the last stop are highlighted.
#pragma once

#include <QString>
#include <QTableWidget>
#include <cstdint>
#include <map>
#include <utility>

namespace tq580 {

class CCpu;

class RegistersView : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kNameColumn = 0;
    static constexpr int kValueColumn = 1;

    explicit RegistersView(QWidget* parent = nullptr);

    // The chip as it stands while parked. A new stop (other passes or cycles than the one shown)
    // makes the values shown so far the baseline of the highlights; the same stop shown again
    // keeps them.
    void ShowChip(const CCpu& cpu, std::uint64_t passes);

    // The value shown for a row name ("PC", "ACC", "STATUS"...), empty when there is none.
    QString ValueOf(const QString& name) const;
    bool IsHighlighted(const QString& name) const;
    static QColor HighlightColor();

private:
    using Values = std::map<QString, QString>;
    void AddRow(const QString& name, const QString& value, bool watchChanges);

    std::pair<std::uint64_t, std::uint32_t> m_shownStop{~0ULL, 0};
    Values m_baseline; // the values at the stop before the one shown
    Values m_shown;
};

} // namespace tq580
