// What an interruption does: SIGINT, SIGTERM, SIGHUP (and SIGPIPE, a reader gone from a pipe)
// remove the temporary files of the outputs not yet in place, then end the process with 128 +
// the signal number, as a shell reports a process ended by that signal.
//
// The handler may run at any moment, also while a paced run sleeps or a write waits on a full
// pipe, so it does only what is safe in a signal handler: unlink on paths kept in static
// storage, then _exit. A path is written to its own slot before the slot is marked in use, and
// slots are never reused, so a handler never reads a half-written path, on whichever thread it
// runs.
#pragma once

#include <csignal>
#include <string>

namespace tq580::tool {

// Installs the handler. A signal that the tool was started with ignored (nohup, a background
// job of a script) stays ignored. SIGXFSZ is ignored as well, so that a write beyond the file
// size limit fails with an error the tool reports rather than killing it.
void InstallInterruptCleanup();

// Remembers a temporary file for the handler. Returns its slot, or -1 when the path does not
// fit or every slot has been used.
int RememberTemporaryFile(const std::string& path);

// The file of the slot was renamed into place or removed: the handler leaves it alone.
void ForgetTemporaryFile(int slot);

// Holds the interrupting signals back on the calling thread while it lives, so that a file is
// never created without being remembered, nor renamed while still remembered.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace tq580::tool
