/*
 * Builds a fixed "Run" toolbar on a main window and returns the created actions and the "Go to"
 * field in a DebuggerControls, leaving all but one connection to the caller. Each button gets its
 * shortcut and a tooltip that names it. The Pause key and Ctrl+G actions have no button: they are
 * added to the window itself, so their shortcuts fire while the window has the focus. Only Ctrl+G
 * is wired here, to put the cursor into the field.
 */
#include "frontend/debugger/DebuggerControls.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

namespace tq580 {
namespace {

// The tooltip joins the text and the key as the platform writes it, for example "Step (F11)".
QAction* AddButton(QToolBar& bar, const QString& text, const QKeySequence& key) {
    QAction* action = bar.addAction(text);
    action->setShortcut(key);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(text, key.toString(QKeySequence::NativeText)));
    return action;
}

} // namespace

DebuggerControls BuildDebuggerControls(QMainWindow& window) {
    QToolBar* bar = window.addToolBar(QStringLiteral("Run"));
    bar->setObjectName(QStringLiteral("runControls"));
    bar->setMovable(false);
    DebuggerControls controls;
    // This starts labelled "Pause"; ShowState relabels it "Run" whenever a worker is parked.
    controls.runPause = AddButton(*bar, QStringLiteral("Pause"), QKeySequence(Qt::Key_F5));
    controls.step = AddButton(*bar, QStringLiteral("Step"), QKeySequence(Qt::Key_F11));
    controls.stepOver = AddButton(*bar, QStringLiteral("Step Over"), QKeySequence(Qt::Key_F10));
    controls.stepOut =
        AddButton(*bar, QStringLiteral("Step Out"), QKeySequence(Qt::SHIFT | Qt::Key_F11));
    controls.runToCursor =
        AddButton(*bar, QStringLiteral("Run to Cursor"), QKeySequence(Qt::CTRL | Qt::Key_F10));
    controls.breakpoint = AddButton(*bar, QStringLiteral("Breakpoint"), QKeySequence(Qt::Key_F9));
    bar->addSeparator();
    // Parented to the bar, the label is deleted along with it.
    bar->addWidget(new QLabel(QStringLiteral(" Go to: "), bar));
    controls.goToField = new QLineEdit(bar);
    controls.goToField->setObjectName(QStringLiteral("goTo"));
    controls.goToField->setPlaceholderText(QStringLiteral("address or label"));
    controls.goToField->setMaximumWidth(200);
    bar->addWidget(controls.goToField);

    // Without buttons of their own: the Pause key, and Ctrl+G into the field.
    controls.pause = new QAction(QStringLiteral("Pause"), &window);
    controls.pause->setShortcut(QKeySequence(Qt::Key_Pause));
    window.addAction(controls.pause);
    controls.goTo = new QAction(QStringLiteral("Go to"), &window);
    controls.goTo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    window.addAction(controls.goTo);
    // With the field as the context object, Qt drops this connection if the field is destroyed.
    QObject::connect(controls.goTo, &QAction::triggered, controls.goToField,
                     [field = controls.goToField] {
                         field->setFocus();
                         // Selecting the old entry lets typing replace it at once.
                         field->selectAll();
                     });
    return controls;
}

} // namespace tq580
