/*
 * Turns the user's answers to the Save State and Load State dialogs into a path, and the file at a
 * path into bytes or a reason for refusing it. Both dialogs are set up the same way: Qt's own
 * dialog, the chip state filter shown first and selected. The save path gets the state extension
 * only when that filter is chosen, and the caller is expected to ask MayReplaceFile after that
 * completion. All messages name the file through ShownFileName.
 */
#include "export/ChipStateFiles.h"

#include "platform/OutsideFile.h"
#include "ui/MessageBox.h"
#include "ui/ShownText.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace tq580 {
namespace {

QString Suffix() {
    return QStringLiteral(".") + QLatin1String(kStateFileSuffix);
}

// The dialog gives a filter back as it shows it, with or without the patterns.
bool IsChipStateFilter(const QString& selected) {
    // An empty selection counts as the chip state filter. A dialog that hides patterns returns
    // "Chip state", which matches because the full filter starts with "Chip state (".
    const QString first = StateFileFilters().first();
    return selected.isEmpty() || first == selected ||
           first.startsWith(selected + QStringLiteral(" ("));
}

void ConfigureCommon(QFileDialog& dialog, const QString& folder) {
    // Qt's own dialog on every desktop, as for saving the display.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setDirectory(folder);
    dialog.setNameFilters(StateFileFilters());
    dialog.selectNameFilter(StateFileFilters().first());
    dialog.setSizeGripEnabled(true);
}

} // namespace

QStringList StateFileFilters() {
    return {QStringLiteral("Chip state (*.") + QLatin1String(kStateFileSuffix) + u')',
            QStringLiteral("All files (*)")};
}

QString DefaultStateFileName(const QString& imageFileName) {
    const QString base = QFileInfo(imageFileName).completeBaseName();
    // completeBaseName drops only the last extension, so "a.b.sim" gives "a.b.tq580state". A name
    // with no base, such as "", gives "chip.tq580state".
    return (base.isEmpty() ? QStringLiteral("chip") : base) + Suffix();
}

QString CompleteStatePath(const QString& path, const QString& selectedFilter) {
    // The check ignores case, so "X.TQ580STATE" is kept as typed. Under "All files" any name
    // passes unchanged.
    if (!IsChipStateFilter(selectedFilter) || path.endsWith(Suffix(), Qt::CaseInsensitive)) {
        return path;
    }
    return path + Suffix();
}

void ConfigureSaveStateDialog(QFileDialog& dialog, const QString& folder, const QString& name) {
    dialog.setWindowTitle(QStringLiteral("Save State"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog neither asks about overwriting nor adds a suffix of its own. The extension is
    // completed afterwards, and the replace question must be about that completed path.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setDefaultSuffix(QString());
    ConfigureCommon(dialog, folder);
    dialog.selectFile(name);
}

void ConfigureLoadStateDialog(QFileDialog& dialog, const QString& folder) {
    dialog.setWindowTitle(QStringLiteral("Load State"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    ConfigureCommon(dialog, folder);
}

std::optional<QString> RunSaveStateDialog(QWidget* owner, const QString& folder,
                                          const QString& name) {
    QFileDialog dialog(owner);
    ConfigureSaveStateDialog(dialog, folder, name);
    // A cancel, or an accept that selected nothing, gives no path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return CompleteStatePath(dialog.selectedFiles().first(), dialog.selectedNameFilter());
}

std::optional<QString> RunLoadStateDialog(QWidget* owner, const QString& folder) {
    QFileDialog dialog(owner);
    ConfigureLoadStateDialog(dialog, folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

bool MayReplaceFile(QWidget* owner, const QString& appName, const QString& path) {
    const QFileInfo info(path);
    // A dangling symbolic link does not exist by QFileInfo but is still a name that would be
    // replaced, so it is asked about too.
    if (!info.exists() && !info.isSymLink()) {
        return true;
    }
    const int answer = ShowMessage(owner, appName,
                                   QStringLiteral("The file ") + ShownFileName(path) +
                                       QStringLiteral(" already exists.\n") +
                                       QStringLiteral("Do you want to replace it?"),
                                   kMbYesNo | kMbIconQuestion);
    return answer == kIdYes;
}

StateFileBytes ReadStateFileBytes(const QString& path) {
    const auto limit = static_cast<std::uint64_t>(kMaxStateFileBytes);
    const OutsideFile file =
        ReadOutsideFile(std::filesystem::path(QFile::encodeName(path).toStdString()), limit);
    // A file over the limit is refused with its own message, before its bytes are taken.
    if (file.problem == FileProblem::TooLarge) {
        return {{}, QStringLiteral("The file is larger than any chip state.")};
    }
    // Any other failure is described with the same limit, so the reason given matches the check
    // that was made.
    if (!file.Read()) {
        return {{},
                QStringLiteral("The file cannot be read: ") +
                    QString::fromStdString(DescribeFileProblem(file, limit)) + QLatin1Char('.')};
    }
    return {QByteArray(reinterpret_cast<const char*>(file.bytes.data()),
                       static_cast<qsizetype>(file.bytes.size())),
            {}};
}

QString StateNotSavedText(const QString& path, const QString& reason) {
    return QStringLiteral("The chip state could not be saved as ") + ShownFileName(path) +
           QStringLiteral(".\n") + reason;
}

QString StateNotLoadedText(const QString& path, const QString& reason) {
    return QStringLiteral("The chip state was not loaded from ") + ShownFileName(path) +
           QStringLiteral(".\n") + reason;
}

} // namespace tq580
