/*
 * Lets the user pick a file for a snapshot of the display, then turns that choice into a written
 * image file. RunSaveDialog configures and runs a Qt save dialog and returns the chosen path with
 * the 1-based filter index. SaveDisplayAs then works in a fixed order: resolve the extension,
 * refuse an unknown type, ask before replacing, render, write. Rendering comes only after every
 * question is answered. SaveDisplay chains the two, and both report -1 for any outcome in which no
 * file was written.
 */
#include "export/SaveDisplay.h"

#include "export/ImageFile.h"
#include "ui/MessageBox.h"
#include "ui/ShownText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tq580 {

namespace {

// A dangling symbolic link counts as existing: exists() follows the link and is false for a broken
// one, so isSymLink() catches it and the user is still asked before that name is replaced.
bool FileExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString DefaultSaveFolder() {
    // The same folder every time: the dialog would otherwise fall back to whatever folder it
    // knows, so that the same save lands in two places.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
    return folder + QLatin1Char('/');
}

void ConfigureSaveAsDialog(QFileDialog& dialog, const QString& saveFolder,
                           const QStringList& filters, const QString& name) {
    dialog.setWindowTitle(QStringLiteral("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog on every desktop, so that the filters and their index behave alike.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog's own prompt would test the name as typed, before ResolveSaveTarget may add or
    // lower-case the extension, so SaveDisplayAs asks about the final path instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // An empty suffix keeps the dialog from appending an extension itself; only the extension
    // rules decide it.
    dialog.setDefaultSuffix(QString());
    dialog.setDirectory(saveFolder);
    dialog.setNameFilters(filters);
    // filters must not be empty, since first() is read without a check.
    dialog.selectNameFilter(filters.first());
    dialog.selectFile(name);
    dialog.setSizeGripEnabled(true);
}

void ConfigureSaveDialog(QFileDialog& dialog, const QString& saveFolder) {
    // The filters show their texts alone ("*.jpg,*jpeg"); the patterns in parentheses still
    // match.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    ConfigureSaveAsDialog(dialog, saveFolder, SaveDialogFilters(), QStringLiteral("screen"));
}

std::optional<SaveChoice> RunSaveDialog(QWidget* owner, const QString& saveFolder) {
    QFileDialog dialog(owner);
    ConfigureSaveDialog(dialog, saveFolder);
    // An accepted dialog with no selected file is treated as a cancel, so first() below always has
    // an element.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // SaveFilterIndex turns the selected filter's text back into its position, which
    // ResolveSaveTarget uses when the typed name has no extension.
    return SaveChoice{dialog.selectedFiles().first(), SaveFilterIndex(dialog.selectedNameFilter())};
}

int SaveDisplayAs(QWidget* owner, const QString& appName, const SaveChoice& choice,
                  const DisplayRenderer& render) {
    const SaveTarget target = ResolveSaveTarget(choice.path, choice.filterIndex);
    // An empty type means the extension matched no supported image type, so nothing is rendered or
    // written.
    if (!target.type) {
        ShowMessage(owner, appName,
                    QStringLiteral("Don't save a screen display as ") + ShownText(target.fileName),
                    kMbOk | kMbIconError);
        return -1;
    }
    if (FileExists(target.path)) {
        const int answer = ShowMessage(owner, appName,
                                       QStringLiteral("The file ") + ShownText(target.fileName) +
                                           QStringLiteral(" already exists.\n") +
                                           QStringLiteral("Do you want to replace it?"),
                                       kMbYesNo | kMbIconQuestion);
        if (answer != kIdYes) {
            return -1;
        }
    }
    // An empty renderer is handled like a renderer that returned no pixels: both lead to the
    // warning below.
    const QImage image = render ? render() : QImage();
    if (image.isNull()) {
        ShowMessage(owner, appName, QString::fromLatin1(kNothingSavedText), kMbOk | kMbIconWarning);
        return -1;
    }
    // WriteImageFile returns an empty string on success; any other text is appended to the message
    // as its reason.
    if (const QString error = WriteImageFile(*target.type, target.path, image); !error.isEmpty()) {
        ShowMessage(owner, appName,
                    QStringLiteral("The screen display could not be saved as ") +
                        ShownText(target.fileName) + QStringLiteral(".\n") + error,
                    kMbOk | kMbIconError);
        return -1;
    }
    return 0;
}

int SaveDisplay(QWidget* owner, const QString& saveFolder, const QString& appName,
                const DisplayRenderer& render) {
    const std::optional<SaveChoice> choice = RunSaveDialog(owner, saveFolder);
    if (!choice) {
        return -1;
    }
    return SaveDisplayAs(owner, appName, *choice, render);
}

} // namespace tq580
