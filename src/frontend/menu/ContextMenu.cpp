/*
 * Builds the context menu and its colour and tools submenus from three row tables. Each item's
 * command id is kept as its action data, and CommandOf reads it back. The marks are changed only
 * through the setters, each of which reaches its item by position. For this reason the
 * static_asserts tie the header's positions to the tables. Exec saves every mark before the menu
 * opens and puts the marks back after it closes.
 */
#include "frontend/menu/ContextMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <array>

namespace tq580 {
namespace {

// Which submenu a row of the context menu opens.
enum class Submenu { None, Color, Tools };

// One row per item, in menu order, with the id of its text in the string table. A row without
// text is a separator; a row with a submenu opens it. Texts are UTF-8. The text after a tab is
// shown in the shortcut column; the shortcuts themselves are the keyboard's.
struct MenuRow {
    int stringId;
    const char* text;
    int commandId;
    Submenu submenu = Submenu::None;
};

// The first row does two jobs. Its text is also the submenu's title, and it is an item inside the
// submenu. It never takes a mark, because its id is just below the colour range.
constexpr std::array<MenuRow, kColorMenuItems> kColorRows = {{
    {105, "&Change Color", ID_CHANGE_COLOR},
    {0, nullptr, 0},
    {106, "Pink Calculator", ID_COLOR_PINK},
    {107, "Blue Calculator", ID_COLOR_BLUE},
    {108, "Green Calculator", ID_COLOR_GREEN},
    {109, "Gray Calculator", ID_COLOR_GRAY},
}};

// Every item is a command with its shortcut; a new tool is one more row.
constexpr std::array<MenuRow, kToolsMenuItems> kToolsRows = {{
    {119, "Debugger\u2026\tF12", ID_DEBUGGER},
    {117, "Save State\u2026\tCtrl+Shift+S", ID_SAVE_STATE},
    {118, "Load State\u2026\tCtrl+Shift+O", ID_LOAD_STATE},
    {120, "Key Log\tCtrl+K", ID_KEY_LOG},
    {121, "Record\u2026\tCtrl+Shift+R", ID_RECORD_DISPLAY},
}};
// Fails to compile if a tools row moves without kKeyLogToolPosition being updated.
static_assert(kToolsRows[kKeyLogToolPosition].commandId == ID_KEY_LOG);

constexpr std::array<MenuRow, kContextMenuItems> kContextRows = {{
    {105, "&Change Color", 0, Submenu::Color},
    {110, "Copy with Frame", ID_COPY_WITH_FRAME},
    {111, "Copy Display\tCtrl+C", ID_COPY_DISPLAY},
    {112, "Save Display as a file\tCtrl+S", ID_SAVE_DISPLAY},
    {0, nullptr, 0},
    {113, "Calculator User Manual", ID_CALCULATOR_MANUAL},
    {114, "Emulator User Manual", ID_EMULATOR_MANUAL},
    {116, "&Tools", 0, Submenu::Tools},
    {0, nullptr, 0},
    {115, "Reset\tCtrl+R", ID_RESET},
    {103, "About", ID_ABOUT},
    {104, "Exit", ID_EXIT},
}};
// Each of these asserts stops the build if a row is reordered while the header's positions stay
// the same.
static_assert(kContextRows[kColorSubmenuPosition].submenu == Submenu::Color);
static_assert(kContextRows[kCopyWithFramePosition].commandId == ID_COPY_WITH_FRAME);
static_assert(kContextRows[kToolsSubmenuPosition].submenu == Submenu::Tools);
static_assert(kToolsRows[kRecordPosition].commandId == ID_RECORD_DISPLAY);

// This depends on the four colour ids being consecutive, from pink up to gray.
bool IsColorCommand(int commandId) {
    return commandId >= ID_COLOR_PINK && commandId <= ID_COLOR_GRAY;
}

// The command id goes into the action's data. Separators and submenu entries get no data, so
// CommandOf gives them 0.
QAction* AddCommand(QMenu& menu, const MenuRow& row) {
    QAction* item = menu.addAction(QString::fromUtf8(row.text));
    item->setData(row.commandId);
    return item;
}

} // namespace

ContextMenu::ContextMenu(QWidget* owner) : m_popup(std::make_unique<QMenu>(owner)) {
    m_colorMenu = new QMenu(QString::fromLatin1(kColorRows[0].text), m_popup.get());
    // The group is a child of the colour menu, so it is deleted along with it.
    m_colorGroup = new QActionGroup(m_colorMenu);
    // With Exclusive, marking one colour unmarks the others, and clicking the marked colour leaves
    // it marked.
    m_colorGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const MenuRow& row : kColorRows) {
        if (row.text == nullptr) {
            m_colorMenu->addSeparator();
            continue;
        }
        QAction* item = AddCommand(*m_colorMenu, row);
        if (IsColorCommand(row.commandId)) {
            item->setCheckable(true);
            m_colorGroup->addAction(item);
        }
    }
    // The tools submenu's title comes from the context row at kToolsSubmenuPosition, so that text
    // is written only once.
    m_toolsMenu =
        new QMenu(QString::fromUtf8(kContextRows[kToolsSubmenuPosition].text), m_popup.get());
    for (const MenuRow& row : kToolsRows) {
        // Only Key Log and Record carry a check mark; the other tools are plain commands.
        AddCommand(*m_toolsMenu, row)
            ->setCheckable(row.commandId == ID_KEY_LOG || row.commandId == ID_RECORD_DISPLAY);
    }
    // addMenu and addSeparator each add an action to the popup. Positions in ItemAt therefore
    // count them too; for example, Copy with Frame is action 1, right after the colour submenu.
    for (const MenuRow& row : kContextRows) {
        if (row.submenu == Submenu::Color) {
            m_popup->addMenu(m_colorMenu);
        } else if (row.submenu == Submenu::Tools) {
            m_popup->addMenu(m_toolsMenu);
        } else if (row.text == nullptr) {
            m_popup->addSeparator();
        } else {
            QAction* item = AddCommand(*m_popup, row);
            item->setCheckable(row.commandId == ID_COPY_WITH_FRAME);
        }
    }
    // The starting marks are gray and the frame option switched on.
    CheckColor(ID_COLOR_GRAY);
    CheckCopyFrame();
}

ContextMenu::~ContextMenu() = default;

int ContextMenu::Exec(const QPoint& globalPos) {
    // A click on a checkable item would flip its mark on the spot; the marks belong to the
    // commands, so they are put back before the command runs.
    const int color = CheckedColor();
    const bool frame = IsCopyFrameChecked();
    const bool keyLog = IsKeyLogChecked();
    const bool recording = IsRecordingChecked();
    QAction* chosen = m_popup->exec(globalPos);
    // A 0 means no colour was marked before the menu opened, so there is nothing to restore.
    if (color != 0) {
        CheckColor(color);
    }
    SetCopyFrameMark(frame);
    SetKeyLogMark(keyLog);
    SetRecordingMark(recording);
    // A cancelled menu returns a null action, which gives 0.
    return CommandOf(chosen);
}

void ContextMenu::CheckColor(int commandId) {
    // An id outside the colour range matches no item, so the mark stays where it was.
    for (QAction* item : m_colorGroup->actions()) {
        if (CommandOf(item) == commandId) {
            item->setChecked(true);
        }
    }
}

int ContextMenu::CheckedColor() const {
    // When no action is checked, checkedAction is null and CommandOf turns that into 0.
    return CommandOf(m_colorGroup->checkedAction());
}

void ContextMenu::CheckCopyFrame() {
    SetCopyFrameMark(true);
}

void ContextMenu::UncheckCopyFrame() {
    SetCopyFrameMark(false);
}

void ContextMenu::ToggleCopyFrame() {
    SetCopyFrameMark(!IsCopyFrameChecked());
}

bool ContextMenu::IsCopyFrameChecked() const {
    return ItemAt(kCopyWithFramePosition)->isChecked();
}

void ContextMenu::SetKeyLogMark(bool checked) {
    ToolsItemAt(kKeyLogToolPosition)->setChecked(checked);
}

bool ContextMenu::IsKeyLogChecked() const {
    return ToolsItemAt(kKeyLogToolPosition)->isChecked();
}

void ContextMenu::SetCopyFrameMark(bool checked) {
    ItemAt(kCopyWithFramePosition)->setChecked(checked);
}

void ContextMenu::SetRecordingMark(bool recording) {
    ToolsItemAt(kRecordPosition)->setChecked(recording);
}

bool ContextMenu::IsRecordingChecked() const {
    return ToolsItemAt(kRecordPosition)->isChecked();
}

QAction* ContextMenu::ItemAt(int position) const {
    return m_popup->actions().at(position);
}

QAction* ContextMenu::ColorItemAt(int position) const {
    return m_colorMenu->actions().at(position);
}

QAction* ContextMenu::ToolsItemAt(int position) const {
    return m_toolsMenu->actions().at(position);
}

int ContextMenu::CommandOf(const QAction* item) {
    // Separators and submenu entries hold invalid data, so they map to 0, as a cancelled menu
    // does.
    return item != nullptr && item->data().isValid() ? item->data().toInt() : 0;
}

} // namespace tq580
