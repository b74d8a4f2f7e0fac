#include "frontend/app/Folders.h"

#include "export/PrivateTempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <set>
#include <system_error>
#include <unistd.h>

namespace tq580 {
namespace {

// Icon order a b c d e f g err larr line m mdot rarr tdot; the artwork files spell the arrows
// out, the bitmaps do not.
constexpr std::array<const char*, 14> kIconArtworkNames = {
    "a", "b", "c", "d", "e", "f", "g", "err", "larrow", "line", "m", "mdot", "rarrow", "tdot"};
constexpr std::array<const char*, 14> kIconBitmapNames = {
    "a", "b", "c", "d", "e", "f", "g", "err", "larr", "line", "m", "mdot", "rarr", "tdot"};

// The files this run wrote into "temp", by full path: only they are deleted at close.
std::set<std::filesystem::path>& MadeFiles() {
    static std::set<std::filesystem::path> made;
    return made;
}

} // namespace

QString g_strAppName;
QString g_szStartDir;
QString g_szUserDir;
QString g_szTempDir;
std::filesystem::path g_startDir;
std::filesystem::path g_userDir;
std::filesystem::path g_tempDir;
QString g_strTempRefusal;

QString ShownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

std::filesystem::path CurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error);
}

std::filesystem::path UserFolderPath() {
    // The environment's bytes as they are: a folder name need not be UTF-8.
    std::filesystem::path data;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && home[0] == '/') {
        data = home;
    } else if (const char* user = std::getenv("HOME"); user != nullptr && user[0] == '/') {
        data = std::filesystem::path(user) / ".local" / "share";
    } else {
        const QString generic =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (generic.isEmpty()) {
            return {};
        }
        data = QFile::encodeName(generic).toStdString();
    }
    return data / "TQ580";
}

QString AppNameFromProgramPath(const QString& programPath) {
    const QFileInfo info(programPath);
    return info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
}

bool CreateUserFolders() {
    const std::filesystem::path user = UserFolderPath();
    if (user.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(user, error);
    if (!std::filesystem::is_directory(user, error)) {
        return false;
    }
    g_userDir = user;
    g_tempDir = user / "temp";
    g_szUserDir = ShownPath(g_userDir);
    g_szTempDir = ShownPath(g_tempDir);
    // The renderer writes and deletes files by name in "temp": through a link those would be
    // somebody's own files, and in a folder open to others anybody's.
    g_strTempRefusal = EnsurePrivateDir(g_tempDir, OpenFolder::Tighten);
    return true;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : m_saved(CurrentFolder()) {
    std::error_code error;
    std::filesystem::current_path(dir, error);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code error;
    std::filesystem::current_path(m_saved, error);
}

QString IconArtworkFile(int icon) {
    return QStringLiteral("temp/ico_%1.svg")
        .arg(QLatin1String(kIconArtworkNames.at(static_cast<std::size_t>(icon))));
}

QString IconBitmapFile(int icon) {
    return QStringLiteral("temp/i_%1.bmp")
        .arg(QLatin1String(kIconBitmapNames.at(static_cast<std::size_t>(icon))));
}

std::array<QString, 31> ProgramTempFiles() {
    std::array<QString, 31> files;
    files[0] = QLatin1String(kFaceBitmapFile);
    files[1] = QLatin1String(kFaceSourceFile);
    files[2] = QLatin1String(kFaceWorkFile);
    for (int i = 0; i < 14; ++i) {
        files[static_cast<std::size_t>(3 + i)] = IconArtworkFile(i);
        files[static_cast<std::size_t>(17 + i)] = IconBitmapFile(i);
    }
    return files;
}

bool WriteProgramTempFile(const QString& relativeName, const QByteArray& bytes) {
    const std::filesystem::path path =
        CurrentFolder() / QFile::encodeName(relativeName).toStdString();
    if (!WriteFreshFile(path.parent_path(), path.filename().native(), bytes).isEmpty()) {
        return false;
    }
    MadeFiles().insert(path);
    return true;
}

void DeleteProgramTempFiles() {
    for (const std::filesystem::path& file : MadeFiles()) {
        ::unlink(file.c_str()); // a name in our own folder: never followed
    }
    MadeFiles().clear();
}

} // namespace tq580
