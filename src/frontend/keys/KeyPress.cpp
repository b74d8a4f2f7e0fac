/*
 * Runs each key press against the engine's key port: wake the core, press the key's row, draw it
 * pressed, then release the row once the minimum hold has passed. One single-shot precise timer
 * carries the due release; a new press or FinishRelease completes it first, sleeping out what is
 * left of the hold.
 */
#include "frontend/keys/KeyPress.h"

#include <thread>

namespace tq580 {

int g_nLastKey = kNoKey;

KeyPressProtocol::KeyPressProtocol(KeyPort* port, std::function<void(int)> renderPressed,
                                   QObject* parent)
    : QObject(parent), m_port(port), m_renderPressed(std::move(renderPressed)) {
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_releaseTimer, &QTimer::timeout, this, &KeyPressProtocol::OnReleaseTimer);
}

std::chrono::milliseconds KeyPressProtocol::RemainingHold() const {
    const auto held = std::chrono::nanoseconds(m_held.nsecsElapsed());
    // Rounded up, so a hold 49.2 ms along leaves 1 ms rather than 0 and the release does not come
    // early; zero or negative once the hold is over.
    return std::chrono::ceil<std::chrono::milliseconds>(kMinimumHold - held);
}

void KeyPressProtocol::OnReleaseTimer() {
    // A timer may fire a little early; the hold is a minimum.
    const auto remaining = RemainingHold();
    if (remaining.count() > 0) {
        m_releaseTimer.start(remaining);
        return;
    }
    ReleaseNow();
}

void KeyPressProtocol::KeyDown(int key) {
    if (key < 0 || key >= kKeyCount) {
        return;
    }
    FinishRelease();
    m_port->WakeCore();
    if (key == kOnKey || m_port->GetRunState() == RunState::Stop) {
        // "on" never enters the matrix; any other key only wakes a stopped chip.
        if (g_nLastKey != key) {
            m_renderPressed(key);
        }
    } else {
        const KeyRow row = Keypad()[static_cast<std::size_t>(key)].row;
        m_port->PressKey(row);
        // The hold is timed from the press into the matrix, so the time spent drawing the pressed
        // face counts towards it.
        m_held.start();
        if (g_nLastKey != key) {
            m_renderPressed(key);
        }
        m_pending = row;
        const auto remaining = RemainingHold();
        if (remaining.count() <= 0) {
            ReleaseNow();
        } else {
            m_releaseTimer.start(remaining);
        }
    }
    g_nLastKey = key;
}

void KeyPressProtocol::FinishRelease() {
    if (!m_pending) {
        return;
    }
    // Only keys clicked faster than the hold get here with time left.
    const auto remaining = RemainingHold();
    if (remaining.count() > 0) {
        std::this_thread::sleep_for(remaining);
    }
    ReleaseNow();
}

void KeyPressProtocol::ReleaseNow() {
    m_releaseTimer.stop();
    if (m_pending) {
        const KeyRow row = *m_pending;
        m_pending.reset();
        m_port->ReleaseKey(row);
    }
}

} // namespace tq580
