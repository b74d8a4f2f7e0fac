// The folders the front panel works in. The start folder (the current directory when the
// window starts) holds the firmware image, the configuration file and the manuals; the per-user
// folder "TQ580" under the user's data folder holds the state file and, in "temp", the artwork
// copies and the renderer's bitmaps. Every file operation switches the current directory to the
// folder it needs and back, so paths stay short and relative.
#pragma once

#include <QString>
#include <array>

namespace tq580 {

// The program's name without folder and extension: window title and message caption.
extern QString g_strAppName;
extern QString g_szStartDir;
extern QString g_szUserDir;
extern QString g_szTempDir;

// The program file's name without its folder and without its extension when it has one.
QString AppNameFromProgramPath(const QString& programPath);

// Finds the per-user folder (the generic data folder, so XDG_DATA_HOME moves it), creates it and
// its "temp" folder when missing, and sets g_szUserDir and g_szTempDir. False when a folder
// cannot be created.
bool CreateUserFolders();

// Switches the current directory for the life of the object and back to the one it found.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    QString m_saved;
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

// Deletes the program's files in "temp" of the current directory, ignoring failures; the folders
// stay.
void DeleteProgramTempFiles();

} // namespace tq580
