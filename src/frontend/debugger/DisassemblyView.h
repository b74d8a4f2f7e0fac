// The disassembly around a program address while the chip is parked: a mark column for the
// program breakpoints, the line of the program counter marked, labels and target operands by
// name when symbols are loaded. A click on the mark column asks for its breakpoint to toggle.
#pragma once

#include "asm/InstructionText.h"

#include <QTableWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tq580 {

class CCpu;
class CRomBPM;
struct DebugSymbols;

class DisassemblyView : public QTableWidget {
    Q_OBJECT
public:
    enum Column { kMarkColumn, kPcColumn, kAddressColumn, kLabelColumn, kWordsColumn, kTextColumn };
    static constexpr int kLinesBefore = 16;
    static constexpr int kLinesAfter = 24;
    static inline const QString kBreakpointMark = QStringLiteral("\u25CF");
    static inline const QString kPcMark = QStringLiteral("\u25B6");

    explicit DisassemblyView(QWidget* parent = nullptr);

    // The lines around `focus` from the parked chip, its program counter's line marked.
    void ShowChip(const CCpu& cpu, const CRomBPM& breakpoints, std::uint32_t focus,
                  const DebugSymbols& symbols);

    // The address of the selected line, or of the current one.
    std::optional<std::uint32_t> SelectedAddress() const;
    // Selects the line at `address`; false when none is shown there.
    bool SelectAddress(std::uint32_t address);
    // The row of the line at `address`, -1 when none.
    int RowOf(std::uint32_t address) const;
    std::uint32_t AddressAt(int row) const;

signals:
    void BreakpointToggleAsked(std::uint32_t address);

private:
    const assembly::InstructionText* TextFor(const CCpu& cpu);

    std::unique_ptr<assembly::InstructionText> m_text;
    int m_textFamily = -1;
    std::string m_textModel;
};

} // namespace tq580
