// The program's start: the command line (--help, --version, --start-folder), one instance per
// user, the application name, then the main window until it closes.
#pragma once

namespace tq580 {

int RunApplication(int argc, char** argv);

} // namespace tq580
