/*
 * Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread. The constructor opens a
 * non-blocking pipe, watches its read end with a socket notifier and installs a handler that
 * writes one byte per signal; the notifier then runs TakeSignal, which calls the quit callback.
 * The pipe ends are file-scope, so they belong to one instance at a time, and the destructor
 * restores the default actions and closes both ends.
 */
#include "frontend/app/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tq580 {
namespace {

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// Read end 0, write end 1; the handler only writes.
int g_pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
    // errno is put back because the interrupted code may be reading it when the handler returns.
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a full pipe already holds a pending quit.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit)) {
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals keep their default action
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::TakeSignal);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

QuitSignals::~QuitSignals() {
    for (int signal : kQuitSignals) {
        ::signal(signal, SIG_DFL);
    }
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
}

void QuitSignals::TakeSignal() {
    char bytes[16];
    // Reading until the pipe is empty folds several signals that arrived before the event ran into
    // one quit call.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (m_quit) {
        m_quit();
    }
}

} // namespace tq580
