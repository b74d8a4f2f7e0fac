// The folders the front panel works in. The start folder (the current directory when the
// window starts) holds the firmware image, the configuration file and the manuals; the per-user
// folder "TQ580" under the user's data folder holds the state file and, in "temp", the artwork
// copies and the renderer's bitmaps. Every file operation switches the current directory to the
// folder it needs and back, so paths stay short and relative.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <filesystem>

namespace tq580 {

// The program's name without folder and extension: window title and message caption.
extern QString g_strAppName;
// The three folders as text, for showing. Every file operation uses the paths below instead:
// they keep the bytes the system gave, so a folder name that is not UTF-8 still works.
extern QString g_szStartDir;
extern QString g_szUserDir;
extern QString g_szTempDir;
extern std::filesystem::path g_startDir;
extern std::filesystem::path g_userDir;
extern std::filesystem::path g_tempDir;
// Empty when "temp" is a private folder of this user; else why it is not used. Without it the
// window runs without its artwork rather than write through a link or into a shared folder.
extern QString g_strTempRefusal;

// A path of the system's bytes as text.
QString ShownPath(const std::filesystem::path& path);

// The current directory, as the system's bytes.
std::filesystem::path CurrentFolder();

// The per-user folder: the user's data folder (XDG_DATA_HOME, else ~/.local/share, read as the
// system's bytes) plus "TQ580".
std::filesystem::path UserFolderPath();

// The program file's name without its folder and without its extension when it has one.
QString AppNameFromProgramPath(const QString& programPath);

// Creates the per-user folder when missing and sets g_userDir and g_szUserDir; then makes sure
// its "temp" is a private folder of this user (created 0700; an old one of ours that others may
// enter is closed to them; a link, another user's folder or a non-folder is refused and noted in
// g_strTempRefusal). False when the per-user folder cannot be created.
bool CreateUserFolders();

// Whether the artwork folder may be used.
inline bool TempFolderUsable() {
    return !g_tempDir.empty() && g_strTempRefusal.isEmpty();
}

// Switches the current directory for the life of the object and back to the one it found.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path m_saved;
};

// Files under the per-user folder, relative to it.
inline constexpr char kFaceSourceFile[] = "temp/src.svg";
inline constexpr char kFaceWorkFile[] = "temp/work.svg";
inline constexpr char kFaceBitmapFile[] = "temp/svg-btn.bmp";
QString IconArtworkFile(int icon); // "temp/ico_a.svg" ...
QString IconBitmapFile(int icon);  // "temp/i_a.bmp" ...

// Every file the program leaves in "temp": the faceplate bitmap, the 16 artwork copies and the
// 14 icon bitmaps.
std::array<QString, 31> ProgramTempFiles();

// Writes one of the program's files (a name under "temp/" of the current directory): a fresh
// file, created where no file or link can be in its way, then renamed over the name, so that a
// link planted there is replaced and never written through. The file is remembered as made by
// this run. False when it cannot be written.
bool WriteProgramTempFile(const QString& relativeName, const QByteArray& bytes);

// Deletes the files this run made in "temp" and nothing else; the folders stay.
void DeleteProgramTempFiles();

} // namespace tq580
