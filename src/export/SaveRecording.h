// "Record…": the file a display recording goes to, chosen the way "Save Display" chooses its
// file, and the window's display images as the recording's frames. The encoding itself is the
// recording library's (recording/), the one the command-line tool records with.
#pragma once

#include "display/RgbPicture.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QWidget;

namespace tq580 {

class ReplacingFile;

// Sets up the save dialog as the display's: title "Save As", Qt's own dialog, the folder, no
// overwrite prompt of its own and no default suffix; the initial name "recording" and the one
// filter "GIF (*.gif)".
void ConfigureRecordingDialog(QFileDialog& dialog, const QString& saveFolder);

// The path a chosen name comes to: ".gif" appended to a name without an extension, a ".gif" of
// any case written in lower case. Nothing for any other extension.
std::optional<QString> ResolveRecordingPath(const QString& chosenPath);

// The decisions after the dialog: refuses another extension (error box), asks before replacing
// an existing file. Messages are captioned appName. The path to record to, or nothing.
std::optional<QString> AcceptRecordingPath(QWidget* owner, const QString& appName,
                                           const QString& chosenPath);

// The dialog, then AcceptRecordingPath. Nothing when cancelled or refused.
std::optional<QString> ChooseRecordingFile(QWidget* owner, const QString& saveFolder,
                                           const QString& appName);

// A window image as a frame: its pixels as 0x00RRGGBB. Empty for a null image.
RgbPicture PictureFromImage(const QImage& image);

// Writes the GIF's bytes through a temporary file renamed into place. Empty on success, else
// the reason.
QString WriteRecordingFile(const QString& path, const std::vector<std::uint8_t>& gif);

// The file a recording goes to, made when the recording starts: a folder that cannot be written
// shows then, not after minutes of recording. Its bytes go in when the recording stops, and it
// is renamed into place; a file never finished leaves nothing behind.
class RecordingFile {
public:
    explicit RecordingFile(const QString& path);
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Makes the file; the reason as a sentence when it cannot be made, else empty.
    QString Open();
    // Writes the GIF and puts the file in place; the reason when that fails, else empty.
    QString Finish(const std::vector<std::uint8_t>& gif);
    const QString& Path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<ReplacingFile> m_file;
};

} // namespace tq580
