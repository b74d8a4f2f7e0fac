#include "frontend/keylog/KeyLogSetting.h"

#include "frontend/app/Folders.h"

#include <QSettings>

namespace tq580 {
namespace {

const QString kShownKey = QStringLiteral("KeyLog/Shown");

// Opened from inside the folder, as every file of the per-user folder is: the name stays short
// and the folder's bytes are used as the system gave them.
QString SettingsFile() {
    return QString::fromLatin1(kSettingsFileName);
}

} // namespace

bool ReadKeyLogShown(const std::filesystem::path& userDir) {
    if (userDir.empty()) {
        return false;
    }
    ScopedCurrentDir dir(userDir);
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    return settings.status() == QSettings::NoError && settings.value(kShownKey, false).toBool();
}

bool WriteKeyLogShown(const std::filesystem::path& userDir, bool shown) {
    if (userDir.empty()) {
        return false;
    }
    ScopedCurrentDir dir(userDir);
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(kShownKey, shown);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tq580
