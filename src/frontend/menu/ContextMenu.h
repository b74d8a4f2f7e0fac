// The main window's only menu: the context menu that opens where the user right-clicks, with the
// colour submenu as its first item and the tools submenu after the manuals. There is no menu bar
// on screen.
//
// The marks are the window's to set: the radio mark of the colour group follows the faceplate's
// colour, the check marks of "Copy with Frame" and "Key Log" follow their options and the one of
// "Record…" shows a recording under way, all set through the operations below and never by the
// menu itself. A click on a checkable item changes nothing until its command has run.
#pragma once

#include <QPoint>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace tq580 {

// Command ids of the menu items.
inline constexpr int ID_CHANGE_COLOR = 32773;
inline constexpr int ID_COLOR_PINK = 32774;
inline constexpr int ID_COLOR_BLUE = 32775;
inline constexpr int ID_COLOR_GREEN = 32776;
inline constexpr int ID_COLOR_GRAY = 32777;
inline constexpr int ID_COPY_WITH_FRAME = 32778;
inline constexpr int ID_COPY_DISPLAY = 32779;
inline constexpr int ID_SAVE_DISPLAY = 32780;
inline constexpr int ID_CALCULATOR_MANUAL = 32781;
inline constexpr int ID_EMULATOR_MANUAL = 32782;
inline constexpr int ID_RESET = 32783;
inline constexpr int ID_ABOUT = 32784;
inline constexpr int ID_EXIT = 32785;
inline constexpr int ID_SAVE_STATE = 32786;
inline constexpr int ID_LOAD_STATE = 32787;
inline constexpr int ID_DEBUGGER = 32788;
inline constexpr int ID_KEY_LOG = 32789;
inline constexpr int ID_RECORD_DISPLAY = 32790;

// Positions in the context menu and in the colour and tools submenus. The tools submenu comes
// after every item that commands address by position.
inline constexpr int kColorSubmenuPosition = 0;
inline constexpr int kCopyWithFramePosition = 1;
inline constexpr int kToolsSubmenuPosition = 7;
inline constexpr int kContextMenuItems = 12;
inline constexpr int kColorMenuItems = 6;
inline constexpr int kToolsMenuItems = 5;
inline constexpr int kKeyLogToolPosition = 3;
inline constexpr int kRecordPosition = 4; // in the tools submenu

class ContextMenu {
public:
    // Builds both menus with the radio mark on gray and the check mark on "Copy with Frame".
    explicit ContextMenu(QWidget* owner);
    ~ContextMenu();
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    // Opens the menu at `globalPos` (its top-left corner there) and returns the chosen command
    // id, 0 when the menu was cancelled. The marks are as they were before it opened.
    int Exec(const QPoint& globalPos);

    // The radio mark on the colour item with this command id (ID_COLOR_PINK..ID_COLOR_GRAY).
    void CheckColor(int commandId);
    // The command id the radio mark sits on, 0 when none.
    int CheckedColor() const;

    // The check mark of item 1 ("Copy with Frame"), by position.
    void CheckCopyFrame();
    void UncheckCopyFrame();
    void ToggleCopyFrame();
    bool IsCopyFrameChecked() const;

    // The check mark of the tools submenu's "Key Log".
    void SetKeyLogMark(bool checked);
    bool IsKeyLogChecked() const;

    // The check mark of "Record…" in the tools submenu: on while the display is recorded.
    void SetRecordingMark(bool recording);
    bool IsRecordingChecked() const;

    QMenu* Popup() const { return m_popup.get(); }
    QMenu* ColorMenu() const { return m_colorMenu; }
    QMenu* ToolsMenu() const { return m_toolsMenu; }
    // The item at `position` of the context menu, or of the colour or tools submenu.
    QAction* ItemAt(int position) const;
    QAction* ColorItemAt(int position) const;
    QAction* ToolsItemAt(int position) const;
    // The command id an item stands for, 0 for a separator or a submenu.
    static int CommandOf(const QAction* item);

private:
    void SetCopyFrameMark(bool checked);

    std::unique_ptr<QMenu> m_popup;
    QMenu* m_colorMenu = nullptr; // owned by m_popup
    QMenu* m_toolsMenu = nullptr; // owned by m_popup
    QActionGroup* m_colorGroup = nullptr;
};

} // namespace tq580
