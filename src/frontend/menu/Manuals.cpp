/*
 * Finds a manual file in a folder and opens it. Opening goes through a replaceable opener or, by
 * default, the desktop's URL handler.
 */
#include "frontend/menu/Manuals.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace tq580 {
namespace {

// The opener is a function-local static, created empty on first use. While it stays empty, the
// desktop handler is used.
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

} // namespace

QString FindManual(const QString& folder, const QString& name) {
    const QDir dir(folder);
    // An exact file name takes precedence over any file with an extension.
    if (const QFileInfo exact(dir.filePath(name)); exact.isFile()) {
        return exact.absoluteFilePath();
    }
    const QStringList candidates =
        dir.entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Readable, QDir::Name);
    return candidates.isEmpty() ? QString() : dir.absoluteFilePath(candidates.first());
}

bool OpenManual(const QString& folder, const QString& name) {
    const QString path = FindManual(folder, name);
    if (path.isEmpty()) {
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    // An empty std::function tests false.
    if (Opener()) {
        // The opener's result is not checked: a file that was found counts as opened.
        Opener()(url);
    } else {
        QDesktopServices::openUrl(url);
    }
    return true;
}

void SetUrlOpener(UrlOpener opener) {
    Opener() = std::move(opener);
}

} // namespace tq580
