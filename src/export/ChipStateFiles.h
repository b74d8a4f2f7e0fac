// "Save State…" and "Load State…": their file dialogs and the rules that turn the answers into a
// chip state file written or read. The bytes themselves are the engine's snapshot; they come
// from and go to the engine through the caller.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QFileDialog;
class QWidget;

namespace tq580 {

// The extension of chip state files, without its dot.
inline constexpr char kStateFileSuffix[] = "tq580state";
// Far above any snapshot (every register and RAM cell and the whole flash array): a larger file
// is refused before it is read.
inline constexpr qint64 kMaxStateFileBytes = qint64{16} << 20;

// "Chip state (*.tq580state)" and "All files (*)", in that order.
QStringList StateFileFilters();

// The name the save dialog proposes: the image's name with the state extension
// ("ZR907.sim" gives "ZR907.tq580state").
QString DefaultStateFileName(const QString& imageFileName);

// The path to write after the save dialog: with the chip state filter selected, a name that does
// not end in ".tq580state" gets it; with "All files" it is taken as typed.
QString CompleteStatePath(const QString& path, const QString& selectedFilter);

// Sets up the dialogs: Qt's own, the two filters with the chip state selected, the folder, and
// for saving the proposed name and no overwrite prompt of its own (it is asked after the
// extension is completed).
void ConfigureSaveStateDialog(QFileDialog& dialog, const QString& folder, const QString& name);
void ConfigureLoadStateDialog(QFileDialog& dialog, const QString& folder);

// The dialogs: the chosen path (completed for saving), nothing when cancelled.
std::optional<QString> RunSaveStateDialog(QWidget* owner, const QString& folder,
                                          const QString& name);
std::optional<QString> RunLoadStateDialog(QWidget* owner, const QString& folder);

// Asks before an existing file is replaced; true when it may be written.
bool MayReplaceFile(QWidget* owner, const QString& appName, const QString& path);

// Reads a whole chip state file; the reason when it cannot be read or is too large to be one.
struct StateFileBytes {
    QByteArray bytes;
    QString problem; // empty when read
};
StateFileBytes ReadStateFileBytes(const QString& path);

// The text of the message boxes: a file that could not be written, read or was refused.
QString StateNotSavedText(const QString& path, const QString& reason);
QString StateNotLoadedText(const QString& path, const QString& reason);

} // namespace tq580
