// Text that came from a file, or a file's name, as a message shows it: quoted as text, so that
// a newline cannot forge a line of the message, an escape sequence cannot drive a terminal, and
// a megabyte-long name cannot bury the message. Control characters and bytes of no valid UTF-8
// are written as \xHH, the middle of a very long text is left out.
#pragma once

#include <QString>
#include <string_view>

namespace tq580 {

QString ShownText(std::string_view text);
QString ShownText(const QString& text);

// The file name of `path` (without its folder), shown as above.
QString ShownFileName(const QString& path);

} // namespace tq580
