// One emulator per user: the first instance holds a lock file in the user's runtime folder for
// its whole life; a second one finds it held, says so and ends.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace tq580 {

inline constexpr char kInstanceLockName[] = "QWZR-80516-273940-7TKXMBVEDSPYUW";

// The lock file's path in the per-user runtime folder.
QString SingleInstanceLockPath();

// Takes the lock. When another running instance holds it, shows "Process already exists!"
// (warning, caption g_strAppName) and returns null. A lock left by an instance that died is
// taken over.
std::unique_ptr<QLockFile> ClaimSingleInstance();

} // namespace tq580
