// "Save Display as a file": the save dialog and the rules that turn its answer into a file.
#pragma once

#include "export/ImageFileTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tq580 {

// Renders the display as it is now (with the frame when "Copy with Frame" is on). It is called
// only once the user has chosen a file, so the image is the display of that moment.
using DisplayRenderer = std::function<QImage()>;

// The initial folder: the user's documents folder with a trailing "/".
QString DefaultSaveFolder();

// What every "Save As" dialog of the display shares: Qt's own dialog, the folder, the filters
// with the first selected, the initial name, no default suffix and no overwrite prompt of its
// own (the question is asked after the extension rules).
void ConfigureSaveAsDialog(QFileDialog& dialog, const QString& saveFolder,
                           const QStringList& filters, const QString& name);

// Sets up a save dialog: title "Save As", initial name "screen", the folder, the five filters
// with the first selected, no default suffix and no overwrite prompt of its own (the question
// is asked after the extension rules).
void ConfigureSaveDialog(QFileDialog& dialog, const QString& saveFolder);

// The user's choice in the dialog: the full path and the 1-based index of the filter left
// selected. Nothing when the dialog was cancelled.
struct SaveChoice {
    QString path;
    int filterIndex = 1;
};
std::optional<SaveChoice> RunSaveDialog(QWidget* owner, const QString& saveFolder);

// The decisions after the dialog: refuses an unknown extension (error box, nothing written),
// completes or lower-cases the extension, asks before replacing an existing file, renders the
// display and writes it. Messages go through ShowMessage captioned appName. Returns 0 when the
// file was written, -1 otherwise.
int SaveDisplayAs(QWidget* owner, const QString& appName, const SaveChoice& choice,
                  const DisplayRenderer& render);

// The whole command: the dialog, then SaveDisplayAs. Returns -1 when the user cancelled.
int SaveDisplay(QWidget* owner, const QString& saveFolder, const QString& appName,
                const DisplayRenderer& render);

// Told to the user when the display delivered no pixels.
inline constexpr const char* kNothingSavedText =
    "The display delivered no image. Nothing was saved.";

} // namespace tq580
