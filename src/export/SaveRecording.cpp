/*
 * Chooses and creates the GIF file a display recording is written to, and turns window images into
 * the recording's frames. ChooseRecordingFile runs a save dialog set up like the display's, then
 * AcceptRecordingPath fixes or refuses the extension and asks before replacing a file.
 * RecordingFile is created and opened when recording starts and finished with the encoded bytes
 * when it stops, through a ReplacingFile that commits only after a complete write.
 * WriteRecordingFile is the one-shot alternative that writes a whole buffer at once.
 */
#include "export/SaveRecording.h"

#include "export/ReplaceFile.h"
#include "export/SaveDisplay.h"
#include "platform/ReplacingFile.h"
#include "ui/MessageBox.h"
#include "ui/ShownText.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace tq580 {
namespace {

// The only filter, so the dialog lists GIF files alone.
const QString kGifFilter = QStringLiteral("GIF (*.gif)");

} // namespace

void ConfigureRecordingDialog(QFileDialog& dialog, const QString& saveFolder) {
    ConfigureSaveAsDialog(dialog, saveFolder, {kGifFilter}, QStringLiteral("recording"));
}

std::optional<QString> ResolveRecordingPath(const QString& chosenPath) {
    const QFileInfo info(chosenPath);
    const QString name = info.fileName();
    // Only the last component is searched, so a dot in a folder name is never taken for an
    // extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension; as with the display's files.
    if (dot <= 0) {
        // For example, "clip" becomes "clip.gif" and ".hidden" becomes ".hidden.gif".
        return chosenPath + QStringLiteral(".gif");
    }
    // A trailing dot leaves an empty extension, so "clip." is refused too, as is "clip.png".
    if (name.mid(dot + 1).compare(QStringLiteral("gif"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // The extension is known to be three letters here, so replacing the last three characters
    // lower-cases it: "clip.GIF" becomes "clip.gif".
    return chosenPath.left(chosenPath.size() - 3) + QStringLiteral("gif");
}

std::optional<QString> AcceptRecordingPath(QWidget* owner, const QString& appName,
                                           const QString& chosenPath) {
    const std::optional<QString> path = ResolveRecordingPath(chosenPath);
    if (!path) {
        // The refusal names the file as typed, while the replace question below names the resolved
        // path.
        ShowMessage(owner, appName,
                    QStringLiteral("Don't save a display recording as ") +
                        ShownFileName(chosenPath),
                    kMbOk | kMbIconError);
        return std::nullopt;
    }
    const QFileInfo target(*path);
    // As with the display's files, a broken symbolic link counts as an existing file.
    if (target.exists() || target.isSymLink()) {
        const int answer = ShowMessage(owner, appName,
                                       QStringLiteral("The file ") + ShownFileName(*path) +
                                           QStringLiteral(" already exists.\n") +
                                           QStringLiteral("Do you want to replace it?"),
                                       kMbYesNo | kMbIconQuestion);
        if (answer != kIdYes) {
            return std::nullopt;
        }
    }
    return path;
}

std::optional<QString> ChooseRecordingFile(QWidget* owner, const QString& saveFolder,
                                           const QString& appName) {
    QFileDialog dialog(owner);
    ConfigureRecordingDialog(dialog, saveFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return AcceptRecordingPath(owner, appName, dialog.selectedFiles().first());
}

RgbPicture PictureFromImage(const QImage& image) {
    if (image.isNull()) {
        return {};
    }
    // RGB32 stores each pixel as 0xFFRRGGBB, and the mask below clears that constant alpha byte.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    RgbPicture picture{rgb.width(), rgb.height(), {}};
    // The product is computed in size_t, so a large width times height cannot overflow int.
    picture.pixels.reserve(static_cast<std::size_t>(rgb.width()) *
                           static_cast<std::size_t>(rgb.height()));
    // Rows are appended top to bottom, each left to right, giving width × height values in row
    // order.
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            picture.pixels.push_back(line[x] & 0x00FFFFFFu);
        }
    }
    return picture;
}

QString WriteRecordingFile(const QString& path, const std::vector<std::uint8_t>& gif) {
    // An empty buffer is how a failed encoding arrives, so nothing is written and no existing file
    // is touched.
    if (gif.empty()) {
        return QStringLiteral("The recording could not be encoded.");
    }
    return WriteFileReplacing(path, QByteArray(reinterpret_cast<const char*>(gif.data()),
                                               static_cast<qsizetype>(gif.size())));
}

RecordingFile::RecordingFile(const QString& path)
    : m_path(path), m_file(std::make_unique<ReplacingFile>(
                        std::filesystem::path(QFile::encodeName(path).toStdString()))) {}

RecordingFile::~RecordingFile() = default;

QString RecordingFile::Open() {
    // ReplacingFile reports success as an empty string and failure as a cause, which
    // CauseAsSentence turns into a sentence.
    const std::string problem = m_file->Open();
    return problem.empty() ? QString() : CauseAsSentence(problem);
}

QString RecordingFile::Finish(const std::vector<std::uint8_t>& gif) {
    if (gif.empty()) {
        // Discarding removes the temporary file, so a failed encoding leaves neither a partial
        // file nor a changed old one.
        m_file->Discard();
        return QStringLiteral("The recording could not be encoded.");
    }
    std::string problem = m_file->Write(gif);
    if (problem.empty()) {
        // Commit runs only after a complete write, and the first problem met is the one reported.
        problem = m_file->Commit();
    }
    return problem.empty() ? QString() : CauseAsSentence(problem);
}

} // namespace tq580
