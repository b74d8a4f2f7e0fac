#include "frontend/app/SingleInstance.h"

#include "frontend/app/Folders.h"
#include "ui/MessageBox.h"

#include <QDir>
#include <QStandardPaths>

namespace tq580 {

QString SingleInstanceLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QLatin1String(kInstanceLockName) + QStringLiteral(".lock"));
}

std::unique_ptr<QLockFile> ClaimSingleInstance() {
    auto lock = std::make_unique<QLockFile>(SingleInstanceLockPath());
    // Never stale by age: only a lock whose process is gone is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        return lock;
    }
    ShowMessage(nullptr, g_strAppName, QStringLiteral("Process already exists!"),
                kMbIconWarning | kMbOk);
    return nullptr;
}

} // namespace tq580
