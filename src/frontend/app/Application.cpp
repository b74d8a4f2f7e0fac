#include "frontend/app/Application.h"

#include "frontend/app/CommandLine.h"
#include "frontend/app/Folders.h"
#include "frontend/app/QuitSignals.h"
#include "frontend/app/SingleInstance.h"
#include "frontend/window/CTQ580_EmuDlg.h"

#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tq580 {
namespace {

// Prints TEXT on standard output; 0, or 1 when it could not be written.
int PrintAndExit(const std::string& text) {
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

// Reads the command line before the window system is touched. Returns the exit status when the
// program ends here; otherwise the current directory is the start folder.
std::optional<int> FollowCommandLine(int argc, char** argv) {
    const std::string program = ProgramName(argc > 0 ? argv[0] : "");
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
    case CommandLine::Action::Help:
        return PrintAndExit(UsageText(program));
    case CommandLine::Action::Version:
        return PrintAndExit(VersionText(program));
    case CommandLine::Action::UsageError:
        std::fputs(UsageErrorText(program, line.problem).c_str(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    if (line.startFolder.empty()) {
        return std::nullopt;
    }
    std::string problem = StartFolderProblem(line.startFolder);
    if (problem.empty()) {
        // The start folder is the current directory whenever no file operation is under way.
        std::error_code error;
        std::filesystem::current_path(line.startFolder, error);
        problem = error ? error.message() : std::string();
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot start in '%s': %s\n", program.c_str(),
                     line.startFolder.c_str(), problem.c_str());
        return 1;
    }
    return std::nullopt;
}

} // namespace

int RunApplication(int argc, char** argv) {
    if (const std::optional<int> status = FollowCommandLine(argc, argv)) {
        return *status;
    }
    // Qt sees the program's name only: the arguments are all ours, and a folder named like one
    // of Qt's own options must not reach it as that option.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication app(qtArgc, argv);
    g_strAppName = AppNameFromProgramPath(QCoreApplication::applicationFilePath());
    QCoreApplication::setApplicationName(g_strAppName);
    // The installed desktop entry: desktops match the window to its name and icon through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tq580.emulator"));
    const auto instance = ClaimSingleInstance();
    if (!instance) {
        return 0;
    }
    CTQ580_EmuDlg window;
    // Signals to end the program close the window as Exit does, also while it starts.
    QuitSignals quitSignals([&window] { window.OnExit(); });
    window.OnInitDialog();
    return QApplication::exec();
}

} // namespace tq580
