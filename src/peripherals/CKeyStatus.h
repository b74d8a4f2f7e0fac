// The key matrix: the pressed keys, each the pair of pins it joins.
//
// A key joins a return line (an input of the key port P0, pulled to its idle level) and a scan
// line (an output the firmware strobes low). On every pass of the worker loop the pressed keys
// are applied: a level is computed from the two pins and written into both pins' registers, so
// the firmware reads a pressed key on the strobed scan line as a low return line. Releasing a
// key returns its pins to their idle levels.
//
// The front panel presses and releases keys from the user-interface thread while the worker
// applies them between instructions: the key list and the pending release are guarded by one
// lock, and a pass with no key pressed and no release posted takes no lock at all.
#pragma once

#include "model/ChipModel.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tq580 {

class CSFRRam;
struct ChipModel;
struct PinQuery;

// Whether a key on pin (reg, bit) is applied at all: the model's rule, found at set-up.
using PinEnableRule = bool (*)(const PinQuery& query, int reg, int bit);

// A key: x is pin A (normally a P0 return line), y is pin B (normally a scan line); a pin is
// register × 256 + bit. A key whose pin B has register 0 is a ground key.
struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

class CKeyStatus {
public:
    CKeyStatus();
    virtual ~CKeyStatus() = default;
    CKeyStatus(const CKeyStatus&) = delete;
    CKeyStatus& operator=(const CKeyStatus&) = delete;

    // Model selection. keep != 0 keeps the pressed keys and turns on hold mode.
    void SetUp(CSFRRam* registerFile, const ChipModel& newModel, int keep, int newLine3Option,
               int newLine7Option);

    // User-interface thread. Only keys of the model's matrix (ChipModel::keys) are taken; the
    // rest are ignored. A key is listed once: pressing it again while it is down changes
    // nothing but the hold mode, and withdraws its release if one is posted. A release is
    // posted once until it is taken.
    void KeyDown(int regA, int bitA, int regB, int bitB, int hold);
    void KeyUp(int regA, int bitA, int regB, int bitB);

    // Worker, once per pass, in this order. TakeRelease processes the posted releases in the
    // order they came, and ApplyKeys drives the pressed keys onto the ports; with no release
    // posted and no key down, both return after one atomic load.
    void TakeRelease();
    void ApplyKeys();

    // Empties the key list (model selection and chip reset).
    void ClearKeys();

    // Inspection (tests, state dumps): a copy of the list under the lock.
    std::vector<CPoint> Keys() const;
    std::vector<int> Applied() const;
    bool ReleasePending() const { return releaseCount.load(std::memory_order_acquire) != 0; }
    // No key down and no release posted: a pass leaves the pins as they are.
    bool Idle() const {
        return keyCount.load(std::memory_order_acquire) == 0 &&
               releaseCount.load(std::memory_order_acquire) == 0;
    }
    int HoldMode() const;

    // The whole key state, for chip snapshots: the list with its applied marks, hold mode and
    // the releases posted and not yet taken (pin A register, bit, pin B register, bit).
    struct Saved {
        std::vector<CPoint> keys;
        std::vector<int> applied; // one a key
        int holdMode = 0;
        std::vector<std::array<int, 4>> releases;
    };
    Saved Save() const;
    // Replaces the key state; applied must have one entry a key. Snapshot loading checks that
    // the state is one the key list can hold (model keys, each once).
    void Restore(const Saved& saved);

    // Pin levels: driven or floating high, a return line reading 1 or 0, driven low.
    static constexpr double kHigh = 0.9;
    static constexpr double kReturnHigh = 0.6;
    static constexpr double kReturnLow = 0.4;
    static constexpr double kLow = 0.0;

    // A key reads 1 when the mean of its two pin levels reaches one half.
    static int KeyLevel(double levelA, double levelB) {
        return (levelA + levelB) * 0.5 >= 0.5 ? 1 : 0;
    }

    // The worker's per-pin steps, public for tests.
    double PinLevel(int reg, int bit) const;
    bool PinEnabled(int reg, int bit) const; // asked for pin A only
    void ReleasePin(int reg, int bit);

private:
    void ApplyKeysLocked();
    void ApplyKey(std::size_t i);
    void ProcessReleaseLocked(const std::array<int, 4>& releaseKey);
    void ClearKeysLocked();
    bool HasKeyLocked(int regA, int bitA, int regB, int bitB) const;
    double Family1PinLevel(int reg, int bit) const;
    void Family1ReleasePin(int reg, int bit);

    mutable std::mutex lock;
    std::vector<CPoint> keys;     // in the order pressed, each key once
    std::vector<int> applied;     // 1 once the key was applied with its pin A enabled
    std::atomic<int> keyCount{0}; // keys.size(), readable without the lock
    CSFRRam* registers = nullptr;
    const ChipModel* model = nullptr;
    bool family1 = false;
    int holdMode = 0;
    int line3Option = 0;
    int line7Option = 0;
    PinEnableRule enableRule = nullptr; // nullptr: every pin is enabled
    // Releases posted and not yet taken, oldest first: pin A register, pin A bit, pin B
    // register, pin B bit. A queue, so that a second release before the next pass cannot
    // replace the first and leave its key pressed.
    std::vector<std::array<int, 4>> releases;
    std::atomic<int> releaseCount{0}; // releases.size(), readable without the lock
};

// The rule of a model's key wiring; nullptr when every pin is enabled.
PinEnableRule EnableRuleFor(KeyEnabling kind);

} // namespace tq580
