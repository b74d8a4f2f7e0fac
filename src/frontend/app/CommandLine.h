// The front panel's command line: --help, --version and --start-folder DIR. It is read before
// the window system is touched, so that --help and --version work without a display, and a
// start folder that cannot be used ends the program before any window opens. No Qt here.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tq580 {

struct CommandLine {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::Run;
    // The folder to start in; empty: the current folder stays the start folder.
    std::filesystem::path startFolder;
    // For UsageError: what is wrong, one line without the program's name.
    std::string problem;
};

// Reads the arguments after the program's name. The first error ends the reading; --help and
// --version win over a later error but not over an earlier one.
CommandLine ParseCommandLine(std::span<const std::string_view> args);

// The name the program reports itself by: the program file's name without folder and extension.
std::string ProgramName(std::string_view programPath);

// The --help text (ends with a newline).
std::string UsageText(std::string_view program);

// The --version line, "PROGRAM VERSION" (ends with a newline).
std::string VersionText(std::string_view program);

// The line a usage error prints on standard error: the problem and where to find the options.
std::string UsageErrorText(std::string_view program, std::string_view problem);

// Empty when FOLDER can be the start folder (an existing folder whose files can be listed and
// read); else why not, for example "no such folder".
std::string StartFolderProblem(const std::filesystem::path& folder);

} // namespace tq580
