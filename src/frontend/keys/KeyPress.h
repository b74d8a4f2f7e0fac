// What a click on a calculator key does to the chip: wake the worker, press the key in the key
// matrix, show the key pressed, and release it again.
//
// The firmware debounces its keys, so a press must stay in the matrix for a while before the
// release follows. Drawing the pressed faceplate usually takes long enough, but its time is no
// promise (a cached rendering takes none), so the release waits until the key has been held for
// at least kMinimumHold. The wait runs on a timer rather than blocking the window; a new press
// first completes the release still due, so presses and releases reach the chip in order.
#pragma once

#include "core/RunState.h"
#include "keypad/Keypad.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tq580 {

// The engine's key hand-over as the buttons use it.
class KeyPort {
public:
    virtual ~KeyPort() = default;
    virtual void WakeCore() = 0;
    virtual RunState GetRunState() = 0;
    virtual void PressKey(const KeyRow& row) = 0;
    virtual void ReleaseKey(const KeyRow& row) = 0;
};

inline constexpr int kNoKey = 255;

// The key whose pressed rendering the main window holds; kNoKey when it must be rendered anew.
extern int g_nLastKey;

class KeyPressProtocol : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMinimumHold{50};

    // `renderPressed(k)` draws the faceplate with key k pressed.
    KeyPressProtocol(KeyPort* port, std::function<void(int)> renderPressed,
                     QObject* parent = nullptr);

    // The left button went down on key k (0..31).
    void KeyDown(int key);
    // Releases a key still held now, after waiting out the rest of its minimum hold. Called
    // before the engine is stopped or restarted.
    void FinishRelease();
    bool ReleasePending() const { return m_pending.has_value(); }

private:
    std::chrono::milliseconds RemainingHold() const;
    void OnReleaseTimer();
    void ReleaseNow();

    KeyPort* m_port;
    std::function<void(int)> m_renderPressed;
    std::optional<KeyRow> m_pending;
    QElapsedTimer m_held;
    QTimer m_releaseTimer;
};

} // namespace tq580
