// The --model option of every command: a name from the model table, in any letter case.
#pragma once

#include <string>
#include <string_view>

namespace tq580::tool {

// Sets `model` to the table's spelling of `text`. Returns the problem ("unknown model 'x'
// (RK7040, ...)"), or empty.
std::string ParseModelName(std::string_view text, std::string& model);

} // namespace tq580::tool
