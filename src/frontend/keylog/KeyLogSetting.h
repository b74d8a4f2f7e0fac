// Whether the key log is shown: a per-user setting that survives from one run to the next in
// "settings.ini" of the per-user folder. It stays out of the window state file, whose 1024 bytes
// have a fixed layout that other programs may read.
#pragma once

#include <filesystem>

namespace tq580 {

inline constexpr char kSettingsFileName[] = "settings.ini";

// The saved choice; false when there is none, the file cannot be read or `userDir` is empty.
bool ReadKeyLogShown(const std::filesystem::path& userDir);
// Saves the choice at once; false when it could not be written (or `userDir` is empty).
bool WriteKeyLogShown(const std::filesystem::path& userDir, bool shown);

} // namespace tq580
