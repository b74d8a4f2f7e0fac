// How the debugger's views show a label. A symbol file may hold a name of a megabyte; a table
// cell, the status line or the window title that laid such a name out would take seconds on
// every step. Each view shows a name whole up to kMaxShownNameChars characters, else its start
// and an ellipsis, which still tells the labels of one program apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tq580 {

inline constexpr std::size_t kMaxShownNameChars = 64;

// `name` whole when it has at most kMaxShownNameChars characters; else its first
// kMaxShownNameChars - 1 characters and "…" (UTF-8). Never cuts a UTF-8 sequence.
std::string ShownName(std::string_view name);

} // namespace tq580
