// Writing a whole file so that it is either written completely or not at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace tq580 {

// Writes `bytes` to a temporary file in the folder of `path` and renames it to `path` once all
// of them are on disk: a failed write leaves no half-written file and an existing file as it
// was. Returns an empty string on success, else the reason.
QString WriteFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace tq580
