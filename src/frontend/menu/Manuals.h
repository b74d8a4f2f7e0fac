// The two manuals, "Calculator_Manual" and "Emulator_Manual", lie in the start folder beside the
// firmware image, with or without an extension; the desktop opens them with whatever handles
// their type.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace tq580 {

inline constexpr char kCalculatorManualName[] = "Calculator_Manual";
inline constexpr char kEmulatorManualName[] = "Emulator_Manual";

// The file in `folder` that stands for the manual `name`: the file of exactly that name, else
// the first "name.*" in name order (so "name.html" comes before "name.pdf"). Empty when there is
// none.
QString FindManual(const QString& folder, const QString& name);

// Opens the manual `name` from `folder`. A manual that is missing or cannot be opened is not
// reported. Returns whether a file was found and handed to the opener.
bool OpenManual(const QString& folder, const QString& name);

// What opens a manual: the desktop's URL handler, unless a test puts its own in place (an empty
// function restores the desktop's).
using UrlOpener = std::function<bool(const QUrl& url)>;
void SetUrlOpener(UrlOpener opener);

} // namespace tq580
