// A logout, a closed terminal or a plain `kill` ends the program the way Exit does: the closing
// sequence runs (engine stopped, window state saved, temporary files deleted) instead of the
// process just vanishing. SIGTERM, SIGINT and SIGHUP are turned into an event of the main
// thread through a pipe, the one thing a signal handler may safely do.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tq580 {

class QuitSignals : public QObject {
    Q_OBJECT

public:
    // Calls `quit` on the main thread for each of the signals. One instance at a time.
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void TakeSignal();

    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tq580
