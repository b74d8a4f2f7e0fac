/*
 * Parses the program's arguments and produces the texts and checks that the startup path prints or
 * applies. ParseCommandLine returns at the first help, version or error, and otherwise collects at
 * most one start folder. ProgramName derives the name used in every message. StartFolderProblem
 * tests a folder before it becomes the current directory, returning an empty string when it can be
 * used.
 */
#include "frontend/app/CommandLine.h"

#include "tq580/Version.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace tq580 {
namespace {

constexpr std::string_view kStartFolderOption = "--start-folder";

// Builds a result that ends the program with a usage error and the given problem text.
CommandLine Usage(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::UsageError;
    line.problem = std::move(problem);
    return line;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    bool haveFolder = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and version take effect at once, but only if no earlier argument was already
        // rejected: "x --help" fails at "x".
        if (arg == "--help" || arg == "-h") {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (arg == "--version") {
            line.action = CommandLine::Action::Version;
            return line;
        }
        std::string_view folder;
        if (arg == kStartFolderOption) {
            if (i + 1 == args.size()) {
                return Usage("option --start-folder needs a folder");
            }
            folder = args[++i];
        } else if (arg.starts_with(kStartFolderOption) && arg[kStartFolderOption.size()] == '=') {
            folder = arg.substr(kStartFolderOption.size() + 1);
        } else if (arg.starts_with('-') && arg.size() > 1) {
            return Usage("unknown option " + Quoted(arg));
        } else {
            return Usage("unexpected argument " + Quoted(arg));
        }
        // Catches "--start-folder=" as well as an empty next argument.
        if (folder.empty()) {
            return Usage("option --start-folder needs a folder");
        }
        if (haveFolder) {
            return Usage("option --start-folder given twice");
        }
        haveFolder = true;
        line.startFolder = std::filesystem::path(folder);
    }
    return line;
}

std::string ProgramName(std::string_view programPath) {
    const std::filesystem::path path(programPath);
    // The stem drops one extension, so "bin/emu.sh" gives "emu". An empty path gives the fixed
    // default name.
    const std::string name = path.has_extension() ? path.stem().string() : path.filename().string();
    return name.empty() ? std::string("TQ580_Emu") : name;
}

std::string UsageText(std::string_view program) {
    const std::string name(program);
    return "Usage: " + name + " [--start-folder DIR]\n" + "       " + name +
           " --help | --version\n" +
           "\n"
           "Shows the calculator in a window and runs its firmware on an emulated chip. The\n"
           "start folder holds the firmware image ZR907.sim, the configuration file config.cfg\n"
           "and the two manuals. The window's state is kept in the per-user folder TQ580 under\n"
           "$XDG_DATA_HOME (~/.local/share). Only one emulator runs per user.\n"
           "\n"
           "Options:\n"
           "  --start-folder DIR\n"
           "      Start in DIR instead of the current folder. The installed demo folder is\n"
           "      share/tq580/demo under the installation prefix.\n"
           "  -h, --help\n"
           "      Print this help and exit.\n"
           "  --version\n"
           "      Print the version and exit.\n"
           "\n"
           "Exit status:\n"
           "  0 when the window closes, 1 when the start folder cannot be used, 2 for a wrong\n"
           "  command line.\n";
}

std::string VersionText(std::string_view program) {
    return std::string(program) + " " + kVersion + "\n";
}

std::string UsageErrorText(std::string_view program, std::string_view problem) {
    const std::string name(program);
    // For example: "emu: unknown option '-x' (emu --help lists the options)".
    return name + ": " + std::string(problem) + " (" + name + " --help lists the options)\n";
}

std::string StartFolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    // Tested before the error code, so a missing folder gets this short text rather than the
    // system's message.
    if (status.type() == std::filesystem::file_type::not_found) {
        return "no such folder";
    }
    if (error) {
        return error.message();
    }
    if (status.type() != std::filesystem::file_type::directory) {
        return "not a folder";
    }
    // The start folder is entered and its files are read by name.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        // Only EACCES gets its own wording; any other failure is described by the system's text
        // for errno.
        return errno == EACCES ? std::string("no permission to read it") : std::strerror(errno);
    }
    return {};
}

} // namespace tq580
