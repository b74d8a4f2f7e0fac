#include "frontend/app/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tq580 {
namespace {

// Icon order a b c d e f g err larr line m mdot rarr tdot; the artwork files spell the arrows
// out, the bitmaps do not.
constexpr std::array<const char*, 14> kIconArtworkNames = {
    "a", "b", "c", "d", "e", "f", "g", "err", "larrow", "line", "m", "mdot", "rarrow", "tdot"};
constexpr std::array<const char*, 14> kIconBitmapNames = {
    "a", "b", "c", "d", "e", "f", "g", "err", "larr", "line", "m", "mdot", "rarr", "tdot"};

} // namespace

QString g_strAppName;
QString g_szStartDir;
QString g_szUserDir;
QString g_szTempDir;

QString AppNameFromProgramPath(const QString& programPath) {
    const QFileInfo info(programPath);
    return info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
}

bool CreateUserFolders() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return false;
    }
    g_szUserDir = QDir(data).filePath(QStringLiteral("TQ580"));
    g_szTempDir = QDir(g_szUserDir).filePath(QStringLiteral("temp"));
    return QDir().mkpath(g_szTempDir);
}

ScopedCurrentDir::ScopedCurrentDir(const QString& dir) : m_saved(QDir::currentPath()) {
    QDir::setCurrent(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    QDir::setCurrent(m_saved);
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

void DeleteProgramTempFiles() {
    for (const QString& file : ProgramTempFiles()) {
        QFile::remove(file);
    }
}

} // namespace tq580
