// The key log's strip under the faceplate: the last keys pressed as keycaps in a row, newest on
// the right, older ones fainter. Made to be read from the back of a classroom: the letters are
// about half the strip's height, and a row too long for the width is narrowed rather than cut.
//
// The strip owns the log and the clock its ages are read on; while a key is still fading by
// age, a timer repaints the strip a few times a second.
#pragma once

#include "frontend/keylog/KeyLog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace tq580 {

class KeyLogStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeRepaintMs = 100;

    explicit KeyLogStrip(QWidget* parent = nullptr);

    // Key k (0..31) was pressed: its faceplate label joins the row.
    void RecordKey(int key);
    void Clear();
    const KeyLog& Log() const { return m_log; }
    // Milliseconds until the strip next repaints for the fading, or -1 when nothing will change.
    int NextFadeRepaintMs() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    KeyLog::Millis Now() const;
    void OnFadeTimer();
    void FollowFading();

    KeyLog m_log;
    QElapsedTimer m_clock;
    QTimer m_fadeTimer;
};

} // namespace tq580
