// Writing a whole file so that it is either written completely or not at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace tq580 {

// Writes `bytes` to a temporary file in the folder of `path` and renames it to `path` once all
// of them are written (platform/ReplacingFile.h): a failed write leaves no half-written file and
// an existing file as it was, a replaced file keeps its permissions, and a symbolic link is
// refused. Returns an empty string on success, else the reason as a sentence; `note` gets what
// could not be kept of the old file (its owner), if anything.
QString WriteFileReplacing(const QString& path, const QByteArray& bytes, QString* note = nullptr);

// A cause from the file layer ("permission denied") as a message's sentence ("Permission
// denied.").
QString CauseAsSentence(const std::string& cause);

} // namespace tq580
