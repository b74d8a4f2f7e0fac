// The context menu and every command behind it, run through the main window (the chip state's
// commands are in ChipStateTest): the items and their marks, the colours, "Copy with Frame", copy
// and save, the manuals, reset, about and exit, and the right click that opens the menu without
// pressing a key.
#include "WindowFixture.h"
#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"
#include "frontend/app/Folders.h"
#include "frontend/keys/CxSkinButton.h"
#include "frontend/keys/KeyPress.h"
#include "frontend/lcd/CLCDWnd.h"
#include "frontend/menu/AboutBox.h"
#include "frontend/menu/ContextMenu.h"
#include "frontend/menu/Manuals.h"
#include "frontend/window/CTQ580_EmuDlg.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

using namespace tq580;
using namespace tq580::testing;

namespace {

// With no MIME data, or no image/png among it, fromData gets empty bytes and returns a null image,
// so the size checks fail instead of crashing.
QImage ClipboardPng() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data == nullptr ? QImage() : QImage::fromData(data->data(QStringLiteral("image/png")));
}

// One expected menu entry: its position in its menu, its text including any shortcut after the
// tab, and the id that ContextMenu::CommandOf reports, which is 0 for submenu entries and
// separators.
struct ItemRow {
    int position;
    const char* text; // nullptr: a separator
    int command;
};

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void TheMenuHoldsTheItemsInOrder();
    void ColourCommandsMoveTheRadioMark();
    void CopyWithFrameTwiceLeavesTheMarkAsItWas();
    void AChosenItemRunsItsCommandAndCancelRunsNothing();
    void RightClicksOpenTheMenuAndPressNoKey();
    void CtrlCPutsTheDisplayOnTheClipboard();
    void SaveWritesTheDisplayToTheChosenFile();
    void ManualsOpenFromTheStartFolder();
    void AboutShowsTheVersionUnderTheAppName();
    void ExitClosesTheWindow();
    void ResetReturnsToTheDefaultsAndRestartsTheCalculator();

private:
    // Installed once in initTestCase; init deletes its state file before each test, so every
    // window starts from a first run.
    PrivateProfile m_profile;
    // A fresh start folder for each test, holding a config and a NOP firmware image. It is made
    // the current folder, and cleanup restores m_savedDir before destroying it.
    std::unique_ptr<QTemporaryDir> m_start;
    QString m_savedDir;
    // Every URL handed to the opener installed in initTestCase, in call order; the opener returns
    // true without launching anything.
    std::vector<QUrl> m_opened;
};

void CommandsTest::initTestCase() {
    QVERIFY(m_profile.Install());
    g_strAppName = QStringLiteral("TQ580_Emu");
    SetMessageHook(RecordMessage);
    SetUrlOpener([this](const QUrl& url) {
        m_opened.push_back(url);
        return true;
    });
    m_savedDir = QDir::currentPath();
}

void CommandsTest::init() {
    g_shown.clear();
    m_opened.clear();
    QFile::remove(m_profile.StateFile());
    m_start = std::make_unique<QTemporaryDir>();
    // The third field turns the login off, so the window starts without asking for one.
    QVERIFY(WriteConfig(m_start->path(), LoginConfig{"demo", "demo", false}));
    QVERIFY(WriteNopImage(QDir(m_start->path()).filePath(QLatin1String(kImageFileName))));
    // Windows created by the tests below find the config, the image and the manuals in this
    // folder.
    QDir::setCurrent(m_start->path());
}

void CommandsTest::cleanup() {
    // The current folder is restored before m_start is destroyed, so the process never sits in a
    // deleted folder.
    QDir::setCurrent(m_savedDir);
    m_start.reset();
}

void CommandsTest::TheMenuHoldsTheItemsInOrder() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    const ContextMenu& menu = *window.Menu();

    const std::vector<ItemRow> context = {
        {0, "&Change Color", 0},
        {1, "Copy with Frame", 32778},
        {2, "Copy Display\tCtrl+C", 32779},
        {3, "Save Display as a file\tCtrl+S", 32780},
        {4, nullptr, 0},
        {5, "Calculator User Manual", 32781},
        {6, "Emulator User Manual", 32782},
        {7, "&Tools", 0},
        {8, nullptr, 0},
        {9, "Reset\tCtrl+R", 32783},
        {10, "About", 32784},
        {11, "Exit", 32785},
    };
    // The counts are compared first, so the loop never asks ItemAt for a position that does not
    // exist.
    QCOMPARE(menu.Popup()->actions().size(), qsizetype(context.size()));
    for (const ItemRow& row : context) {
        const QAction* item = menu.ItemAt(row.position);
        QCOMPARE(item->isSeparator(), row.text == nullptr);
        if (row.text != nullptr) {
            QCOMPARE(item->text(), QString::fromLatin1(row.text));
        }
        QCOMPARE(ContextMenu::CommandOf(item), row.command);
    }
    // Submenu entries report command 0 because their QAction carries the submenu instead.
    QCOMPARE(menu.ItemAt(0)->menu(), menu.ColorMenu());
    QCOMPARE(menu.ItemAt(kToolsSubmenuPosition)->menu(), menu.ToolsMenu());

    const std::vector<ItemRow> tools = {
        {0, "Debugger\u2026\tF12", 32788},
        {1, "Save State\u2026\tCtrl+Shift+S", 32786},
        {2, "Load State\u2026\tCtrl+Shift+O", 32787},
        {3, "Key Log\tCtrl+K", 32789},
        {4, "Record\u2026\tCtrl+Shift+R", 32790},
    };
    QCOMPARE(menu.ToolsMenu()->actions().size(), qsizetype(tools.size()));
    for (const ItemRow& row : tools) {
        const QAction* item = menu.ToolsItemAt(row.position);
        // fromUtf8 is used here rather than fromLatin1 because the ellipsis in these texts lies
        // outside Latin-1.
        QCOMPARE(item->text(), QString::fromUtf8(row.text));
        QCOMPARE(ContextMenu::CommandOf(item), row.command);
        // Only the key log's and the recording's items carry a mark, both off on a first run.
        QCOMPARE(item->isCheckable(),
                 row.command == ID_KEY_LOG || row.command == ID_RECORD_DISPLAY);
        QVERIFY(!item->isChecked());
    }

    // The colour submenu repeats Change Color as its first item, with a command of its own, ahead
    // of a separator and the four colours.
    const std::vector<ItemRow> colours = {
        {0, "&Change Color", 32773},    {1, nullptr, 0},
        {2, "Pink Calculator", 32774},  {3, "Blue Calculator", 32775},
        {4, "Green Calculator", 32776}, {5, "Gray Calculator", 32777},
    };
    QCOMPARE(menu.ColorMenu()->actions().size(), qsizetype(colours.size()));
    for (const ItemRow& row : colours) {
        const QAction* item = menu.ColorItemAt(row.position);
        QCOMPARE(item->isSeparator(), row.text == nullptr);
        if (row.text != nullptr) {
            QCOMPARE(item->text(), QString::fromLatin1(row.text));
        }
        QCOMPARE(ContextMenu::CommandOf(item), row.command);
    }
    // A first run: gray, with the frame.
    QCOMPARE(menu.CheckedColor(), ID_COLOR_GRAY);
    QVERIFY(menu.IsCopyFrameChecked());
    QVERIFY(!menu.ColorItemAt(0)->isCheckable()); // the inert entry carries no mark
}

void CommandsTest::ColourCommandsMoveTheRadioMark() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    const QImage gray = window.FaceImage();

    struct Case {
        int command;
        int color;
    };
    for (const Case c : {Case{ID_COLOR_PINK, 0}, Case{ID_COLOR_BLUE, 1}, Case{ID_COLOR_GREEN, 2},
                         Case{ID_COLOR_GRAY, 3}}) {
        // Adding (color + 1) % 4 to ID_COLOR_PINK picks the next colour in turn, so the command
        // below always changes the colour; for green (2) the window first goes to gray (3). This
        // relies on the four colour ids being consecutive, 32774 to 32777.
        window.OnCommand(ID_COLOR_PINK + (c.color + 1) % 4); // start from another colour
        window.OnCommand(c.command);
        QCOMPARE(window.Color(), c.color);
        QCOMPARE(window.Menu()->CheckedColor(), c.command);
        QCOMPARE(window.FaceImage().size(), QSize(399, 670));
        // Rendering gray again gives the same pixels as the first-run face, and every other colour
        // differs from it.
        QCOMPARE(window.FaceImage() == gray, c.color == 3);
    }

    // The colour already shown is not rendered again; the mark is only asserted.
    window.OnCommand(ID_COLOR_BLUE);
    // A sentinel in g_nLastKey and the unchanged cacheKey show that choosing the colour already
    // shown neither clears the last key nor rebuilds the face image.
    g_nLastKey = 7;
    const qint64 rendering = window.FaceImage().cacheKey();
    window.OnCommand(ID_COLOR_BLUE);
    QCOMPARE(window.FaceImage().cacheKey(), rendering);
    QCOMPARE(g_nLastKey, 7);
    QCOMPARE(window.Menu()->CheckedColor(), ID_COLOR_BLUE);
    // "&Change Color" does nothing.
    window.OnCommand(ID_CHANGE_COLOR);
    QCOMPARE(window.Color(), 1);
    QCOMPARE(window.FaceImage().cacheKey(), rendering);
}

// Each ID_COPY_WITH_FRAME toggles both the window's flag and the menu mark, starting from on, so
// two of them restore the first-run state.
void CommandsTest::CopyWithFrameTwiceLeavesTheMarkAsItWas() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    window.OnCommand(ID_COPY_WITH_FRAME);
    QVERIFY(!window.CopyFrame());
    QVERIFY(!window.Menu()->IsCopyFrameChecked());
    window.OnCommand(ID_COPY_WITH_FRAME);
    QVERIFY(window.CopyFrame());
    QVERIFY(window.Menu()->IsCopyFrameChecked());
}

void CommandsTest::AChosenItemRunsItsCommandAndCancelRunsNothing() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    ContextMenu& menu = *window.Menu();
    {
        // The callback runs once the menu is shown and chooses Copy with Frame by pressing Return
        // on it as the active item. Showings confirms the menu appeared exactly once.
        User<QMenu> user([&](QMenu* shown) {
            shown->setActiveAction(menu.ItemAt(kCopyWithFramePosition));
            QTest::keyClick(shown, Qt::Key_Return);
        });
        window.ShowContextMenu(window.mapToGlobal(QPoint(100, 400)));
        QCOMPARE(user.Showings(), 1);
    }
    // The menu does not flip the mark itself: the posted command does.
    QVERIFY(menu.IsCopyFrameChecked());
    QVERIFY(window.CopyFrame());
    // Once Settle returns, the command posted by the menu has run, and only then do the flag and
    // the mark turn off.
    Settle();
    QVERIFY(!menu.IsCopyFrameChecked());
    QVERIFY(!window.CopyFrame());

    {
        // Escape closes the menu with no item chosen. The checks after Settle show the flag, the
        // colour and the window are left unchanged.
        User<QMenu> user([](QMenu* shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        window.ShowContextMenu(window.mapToGlobal(QPoint(100, 400)));
        QCOMPARE(user.Showings(), 1);
    }
    Settle();
    QVERIFY(!window.CopyFrame());
    QCOMPARE(window.Color(), 3);
    QVERIFY(window.isVisible());
}

void CommandsTest::RightClicksOpenTheMenuAndPressNoKey() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QMenu* popup = window.Menu()->Popup();
    QPoint openedAt;
    QMenu* opened = nullptr;
    // One handler serves all three right clicks. It records which menu opened and where it opened,
    // then dismisses it with Escape.
    User<QMenu> user([&](QMenu* shown) {
        opened = shown;
        openedAt = shown->pos();
        QTest::keyClick(shown, Qt::Key_Escape);
    });

    CxSkinButton* key = window.Button(19);
    QTest::mouseClick(key, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(user.Showings(), 1);
    QCOMPARE(opened, popup);
    // The menu opens at the clicked point, mapped to global coordinates.
    QCOMPARE(openedAt, key->mapToGlobal(QPoint(10, 10)));
    Settle();
    // A right click on a key must not press it: no key is recorded, and the pressed image over the
    // key's area still equals the face.
    QCOMPARE(g_nLastKey, kNoKey);
    QVERIFY(window.PressedImage().copy(key->geometry()) ==
            window.FaceImage().copy(key->geometry()));

    // Right clicks on the LCD and on the bare window open the same menu as well.
    QTest::mouseClick(window.LcdWindow(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(user.Showings(), 2);
    QTest::mouseClick(&window, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(user.Showings(), 3);
    QCOMPARE(openedAt, window.mapToGlobal(QPoint(20, 20)));
    // A left click still presses its key.
    QTest::mouseClick(key, Qt::LeftButton);
    QCOMPARE(g_nLastKey, 19);
}

void CommandsTest::CtrlCPutsTheDisplayOnTheClipboard() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QGuiApplication::clipboard()->clear();

    // The first run has the frame on, so the copy is a 324x144 PNG with black corners that equals
    // DisplayImage. Masking with 0xFFFFFF drops alpha before pixels are compared.
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    QImage copied = ClipboardPng();
    QCOMPARE(copied.size(), QSize(324, 144));
    QCOMPARE(copied.pixel(0, 0) & 0xFFFFFFu, 0u); // the frame
    QCOMPARE(copied.pixel(323, 143) & 0xFFFFFFu, 0u);
    QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
             window.DisplayImage().convertToFormat(QImage::Format_RGB32));

    // With the frame turned off the size stays 324x144, but the corner pixel is no longer black.
    window.OnCommand(ID_COPY_WITH_FRAME);
    window.OnCommand(ID_COPY_DISPLAY);
    copied = ClipboardPng();
    QCOMPARE(copied.size(), QSize(324, 144));
    QVERIFY((copied.pixel(0, 0) & 0xFFFFFFu) != 0u);
    QVERIFY(g_shown.empty());
}

void CommandsTest::SaveWritesTheDisplayToTheChosenFile() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QVERIFY(window.SaveFolder().endsWith(QLatin1Char('/')));
    const QString target = QDir(m_start->path()).filePath(QStringLiteral("shot.png"));
    QString title;
    // The handler records the dialog title, selects the target file and accepts the dialog, so the
    // save goes through without user input.
    User<QFileDialog> user([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        dialog->selectFile(target);
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides it, QDialog does not
    });

    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(user.Showings(), 1);
    QCOMPARE(title, QStringLiteral("Save As"));
    const QImage saved(target);
    QCOMPARE(saved.size(), QSize(324, 144));
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             window.DisplayImage().convertToFormat(QImage::Format_RGB32));

    // Through the menu, at another zoom: the file has the display's new size.
    QFile::remove(target);
    // One wheel step of 120 raises the zoom by one level, and the saved file grows to 454x202 from
    // 324x144, a ratio of about 1.4.
    Wheel(window, 120);
    window.OnCommand(ID_SAVE_DISPLAY);
    QCOMPARE(user.Showings(), 2);
    QCOMPARE(QImage(target).size(), QSize(454, 202));
    QVERIFY(g_shown.empty());
}

void CommandsTest::ManualsOpenFromTheStartFolder() {
    const QDir start(m_start->path());
    struct Case {
        QStringList files;
        QString expected; // empty: nothing found
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{"Calculator_Manual"}, "Calculator_Manual"},
        {{"Calculator_Manual.pdf", "Calculator_Manual.html"}, "Calculator_Manual.html"},
        {{"Calculator_Manual.pdf", "Calculator_Manual"}, "Calculator_Manual"},
        {{"Calculator_Manuals.html", "Other.html"}, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        for (const QString& file : c.files) {
            QVERIFY(WriteBytes(QDir(folder.path()).filePath(file), "<html></html>"));
        }
        // Among the tested names, both .html and a bare name win over .pdf.
        // Calculator_Manuals.html and unrelated files are not matches, and an empty result means
        // none was found.
        const QString found = FindManual(folder.path(), QStringLiteral("Calculator_Manual"));
        QCOMPARE(found,
                 c.expected.isEmpty() ? QString() : QDir(folder.path()).filePath(c.expected));
    }

    CTQ580_EmuDlg window;
    window.OnInitDialog();
    window.OnCommand(ID_CALCULATOR_MANUAL); // none in the start folder: nothing happens
    QVERIFY(m_opened.empty());
    QVERIFY(WriteBytes(start.filePath(QStringLiteral("Calculator_Manual.html")), "<html></html>"));
    QVERIFY(WriteBytes(start.filePath(QStringLiteral("Emulator_Manual.pdf")), "%PDF"));
    window.OnCommand(ID_CALCULATOR_MANUAL);
    window.OnCommand(ID_EMULATOR_MANUAL);
    // Each command opened exactly one URL, in command order, made from the file's absolute path.
    QCOMPARE(m_opened.size(), std::size_t{2});
    QCOMPARE(m_opened[0],
             QUrl::fromLocalFile(start.filePath(QStringLiteral("Calculator_Manual.html"))));
    QCOMPARE(m_opened[1],
             QUrl::fromLocalFile(start.filePath(QStringLiteral("Emulator_Manual.pdf"))));
    // Opening manuals leaves the current folder unchanged.
    QCOMPARE(QDir::currentPath(), m_start->path());
    QVERIFY(g_shown.empty());
}

void CommandsTest::AboutShowsTheVersionUnderTheAppName() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    QString title;
    QStringList texts;
    bool hasIcon = false;
    QString okText;
    // The handler reads the title, collects every label that has text and is not the icon, reads
    // the OK button's text and clicks it so the modal box returns.
    User<CAboutDlg> user([&](CAboutDlg* about) {
        title = about->windowTitle();
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) {
                hasIcon = true;
            } else if (!label->text().isEmpty()) {
                texts << label->text();
            }
        }
        okText = about->OkButton()->text();
        about->OkButton()->click();
    });
    window.OnCommand(ID_ABOUT);
    QCOMPARE(user.Showings(), 1);
    QCOMPARE(title, QStringLiteral("About TQ580_Emu"));
    QVERIFY(hasIcon);
    QCOMPARE(okText, QStringLiteral("OK"));
    QCOMPARE(texts.size(), 4);
    // The version line is the first of the four text labels; the title uses the g_strAppName set
    // in initTestCase.
    QCOMPARE(texts.first(), QStringLiteral("Version 1.0"));
    QVERIFY(window.isVisible());
}

void CommandsTest::ExitClosesTheWindow() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    // After Settle the window is hidden, the engine is released and the state file, which init had
    // deleted, has been written to the profile.
    window.OnCommand(ID_EXIT);
    QVERIFY(window.isVisible()); // posted: the close comes once the command is over
    Settle();
    QVERIFY(!window.isVisible());
    QVERIFY(window.Engine() == nullptr);
    QVERIFY(QFile::exists(m_profile.StateFile()));
}

void CommandsTest::ResetReturnsToTheDefaultsAndRestartsTheCalculator() {
    CTQ580_EmuDlg window;
    window.OnInitDialog();
    CEmuEngine* engine = window.Engine();
    // Before the reset the test changes the zoom, the colour, the frame flag and the last key, and
    // stops the worker. Every default checked after Ctrl+R must therefore have been restored by
    // the reset itself.
    QVERIFY(!engine->IsWorkerIdle());
    Wheel(window, 120 * 5); // zoom 2.4
    QCOMPARE(window.Zoom(), 2.4);
    window.OnCommand(ID_COLOR_PINK);
    window.OnCommand(ID_COPY_WITH_FRAME);
    QTest::mouseClick(window.Button(19), Qt::LeftButton);
    QCOMPARE(g_nLastKey, 19);
    // A calculator stopped for good (here: its worker ended) runs again after the reset.
    engine->StopEngine();
    QTRY_VERIFY(engine->IsWorkerIdle());

    QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(window.Zoom(), 1.0);
    // Zoom 1.0 sits at index 5 of the zoom steps. The window and the LCD go back to their unscaled
    // geometry: 399x670, and 324x144 at (38, 122).
    QCOMPARE(window.ZoomIndex(), 5);
    QCOMPARE(window.size(), QSize(399, 670));
    QCOMPARE(window.LcdWindow()->geometry(), QRect(38, 122, 324, 144));
    QCOMPARE(window.Color(), 3);
    QCOMPARE(window.Menu()->CheckedColor(), ID_COLOR_GRAY);
    QVERIFY(window.CopyFrame());
    QVERIFY(window.Menu()->IsCopyFrameChecked());
    QCOMPARE(g_nLastKey, kNoKey);
    // The stopped worker runs again and the engine reports itself initialized.
    QVERIFY(!engine->IsWorkerIdle());
    QCOMPARE(engine->IsInitialized(), 1);

    // Through the menu as well, even when nothing needs changing: the faceplate is rendered anew.
    const qint64 rendering = window.FaceImage().cacheKey();
    window.OnCommand(ID_RESET);
    // The face gets a new cacheKey even though the colour was already gray.
    QVERIFY(window.FaceImage().cacheKey() != rendering);
    QCOMPARE(window.Color(), 3);
}

// An application object is created because the windows and the clipboard need one.
QTEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
