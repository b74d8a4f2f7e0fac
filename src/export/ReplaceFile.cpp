/*
 * Writes bytes over a file through ReplacingFile and turns its problem and note texts into
 * sentences for the user.
 */
#include "export/ReplaceFile.h"

#include "platform/ReplacingFile.h"

#include <QFile>

namespace tq580 {

// "disk full" becomes "Disk full."; an empty cause becomes ".".
QString CauseAsSentence(const std::string& cause) {
    QString text = QString::fromStdString(cause);
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text + QLatin1Char('.');
}

QString WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* note) {
    ReplacingFile file(std::filesystem::path(QFile::encodeName(path).toStdString()));
    std::string problem = file.Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               static_cast<std::size_t>(bytes.size())));
    if (problem.empty()) {
        // Commit runs only when Write reported no problem.
        problem = file.Commit();
    }
    if (!problem.empty()) {
        return CauseAsSentence(problem);
    }
    // A note does not change the successful result; it is passed on only when the caller gave a
    // note pointer.
    if (note != nullptr && !file.Note().empty()) {
        *note = QStringLiteral("The file was replaced, but ") +
                QString::fromStdString(file.Note()) + QLatin1Char('.');
    }
    return {};
}

} // namespace tq580
