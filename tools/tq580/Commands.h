// The subcommands of the tq580 tool. Each takes the arguments after its name and returns the
// process exit code; usage and file errors print one line on stderr.
#pragma once

#include <span>
#include <string_view>

namespace tq580::tool {

using Arguments = std::span<const std::string_view>;

int InfoCommand(Arguments args);
int AsmCommand(Arguments args);
int DisasmCommand(Arguments args);
int RunCommand(Arguments args);
int ScrambleCommand(Arguments args);
int ConfigCommand(Arguments args);

// Prints "tq580 COMMAND: problem" on stderr and returns the usage exit code (2).
int UsageError(std::string_view command, std::string_view problem);

// Prints "tq580 COMMAND: problem" on stderr and returns the failure exit code (1).
int Failure(std::string_view command, std::string_view problem);

} // namespace tq580::tool
