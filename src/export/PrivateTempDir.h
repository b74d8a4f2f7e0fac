// The per-user folder that holds the PNG files a copied display's HTML points at. The files
// outlive the program (pasted documents refer to them), so the folder must belong to the user
// alone and the writes must not be redirectable by anybody else.
#pragma once

#include <QByteArray>
#include <QString>
#include <filesystem>

namespace tq580 {

// The user's temporary folder for copies: the user's cache folder plus "TQ580"
// (normally ~/.cache/TQ580).
QString UserTempDir();

// What to do with a folder of ours that others may enter.
enum class OpenFolder { Refuse, Tighten };

// Makes sure path is a private folder: created with mode 0700 when missing (its parents as
// needed). Refuses a symbolic link, a non-folder, a folder of another owner, or one that others
// may enter (or, with OpenFolder::Tighten, closes such a folder of ours to them). Returns an
// empty string when the folder is fit for use, else the reason. Paths are the system's bytes,
// whatever their encoding.
QString EnsurePrivateDir(const std::filesystem::path& path, OpenFolder open = OpenFolder::Refuse);
QString EnsurePrivateDir(const QString& path);

// Writes bytes to folder/name so that no link planted in the folder can redirect the write: the
// bytes go to a fresh file created exclusively beside it, which then replaces folder/name (a
// link of that name is replaced, never followed). The folder is checked with EnsurePrivateDir
// first. Returns an empty string on success, else the reason.
QString WritePrivateFile(const std::filesystem::path& folder, const std::string& name,
                         const QByteArray& bytes);
QString WritePrivateFile(const QString& folder, const QString& name, const QByteArray& bytes);

// The write of WritePrivateFile into a folder already known to be the user's own (checked once
// by whoever made it): the folder must not be a link, and the file is fresh and renamed into
// place, so a link of that name is replaced, never followed.
QString WriteFreshFile(const std::filesystem::path& folder, const std::string& name,
                       const QByteArray& bytes);

} // namespace tq580
