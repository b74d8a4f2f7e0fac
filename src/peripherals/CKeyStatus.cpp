// The pressed keys, their hand-over between the user-interface thread and the worker, and the
// per-pass steps that drive them onto the pins and release them.
//
// Every access to the key list, the hold mode and the pending release happens under `lock`.
// keyCount and releaseCount mirror the sizes of the key list and the release queue as atomics,
// written under the lock and read without it, so that the worker's usual pass (no key down, no
// release posted) is two atomic loads: no lock, no allocation. A stale read only moves the work to
// the next pass.

#include "peripherals/CKeyStatus.h"

#include "model/ChipModel.h"
#include "registers/CSFRRam.h"

#include <algorithm>

namespace tq580 {
namespace {

constexpr int PackPin(int reg, int bit) {
    return reg * 256 + bit;
}
constexpr int PinReg(int pin) {
    return pin >> 8;
}
constexpr int PinBit(int pin) {
    return pin & 0xFF;
}

// Only bits 0 to 7 exist on the 8-bit registers; other bit numbers never reach a register.
constexpr bool InByte(int bit) {
    return bit >= 0 && bit < 8;
}

// Room for the usual handful of simultaneous keys, so that pressing one rarely allocates.
constexpr std::size_t kTypicalKeys = 8;

} // namespace

CKeyStatus::CKeyStatus() {
    keys.reserve(kTypicalKeys);
    applied.reserve(kTypicalKeys);
    releases.reserve(kTypicalKeys);
}

void CKeyStatus::SetUp(CSFRRam* registerFile, const ChipModel& newModel, int keep,
                       int newLine3Option, int newLine7Option) {
    std::lock_guard guard(lock);
    registers = registerFile;
    model = &newModel;
    family1 = newModel.family == kFamily1;
    line3Option = newLine3Option;
    line7Option = newLine7Option;
    releases.clear();
    releaseCount.store(0, std::memory_order_release);
    enableRule = EnableRuleFor(newModel.keyEnabling);
    if (keep == 0) {
        holdMode = 0;
        ClearKeysLocked();
        return;
    }
    holdMode = 1;
    // Kept keys that the new model's matrix lacks cannot stay pressed on it.
    for (std::size_t i = keys.size(); i-- > 0;) {
        if (!HasKeyLocked(PinReg(keys[i].x), PinBit(keys[i].x), PinReg(keys[i].y),
                          PinBit(keys[i].y))) {
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
            applied.erase(applied.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    keyCount.store(static_cast<int>(keys.size()), std::memory_order_release);
}

bool CKeyStatus::HasKeyLocked(int regA, int bitA, int regB, int bitB) const {
    return model != nullptr && model->keys.HasKey(regA, bitA, regB, bitB);
}

void CKeyStatus::KeyDown(int regA, int bitA, int regB, int bitB, int hold) {
    std::lock_guard guard(lock);
    if (!HasKeyLocked(regA, bitA, regB, bitB)) {
        return; // no such key on this model
    }
    const CPoint key{PackPin(regA, bitA), PackPin(regB, bitB)};
    // A key pressed again before its release was taken stays down: the release is withdrawn.
    const auto posted =
        std::find(releases.begin(), releases.end(), std::array<int, 4>{regA, bitA, regB, bitB});
    if (posted != releases.end()) {
        releases.erase(posted);
        releaseCount.store(static_cast<int>(releases.size()), std::memory_order_release);
    }
    holdMode = hold != 0 ? 1 : 0;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        return; // a key is down or up, never down twice
    }
    keys.push_back(key);
    applied.push_back(0);
    keyCount.store(static_cast<int>(keys.size()), std::memory_order_release);
}

void CKeyStatus::KeyUp(int regA, int bitA, int regB, int bitB) {
    std::lock_guard guard(lock);
    const std::array<int, 4> release{regA, bitA, regB, bitB};
    if (!HasKeyLocked(regA, bitA, regB, bitB) ||
        std::find(releases.begin(), releases.end(), release) != releases.end()) {
        return; // no such key, or its release is posted already
    }
    releases.push_back(release);
    releaseCount.store(static_cast<int>(releases.size()), std::memory_order_release);
}

void CKeyStatus::TakeRelease() {
    if (releaseCount.load(std::memory_order_acquire) == 0) {
        return;
    }
    std::lock_guard guard(lock);
    // KeyUp also holds the lock, so no release can slip in between the queue and its count.
    for (const std::array<int, 4>& releaseKey : releases) {
        ProcessReleaseLocked(releaseKey);
    }
    releases.clear(); // keeps its capacity: the worker never allocates here
    releaseCount.store(0, std::memory_order_release);
}

void CKeyStatus::ApplyKeys() {
    if (registers == nullptr) {
        return;
    }
    if (keyCount.load(std::memory_order_acquire) == 0) {
        // Switching the internal access on and off again leaves it off: after a model selection
        // that kept the keys this is what turns it off.
        registers->internalAccess = 0;
        return;
    }
    std::lock_guard guard(lock);
    ApplyKeysLocked();
}

void CKeyStatus::ClearKeys() {
    std::lock_guard guard(lock);
    ClearKeysLocked();
}

std::vector<CPoint> CKeyStatus::Keys() const {
    std::lock_guard guard(lock);
    return keys;
}

std::vector<int> CKeyStatus::Applied() const {
    std::lock_guard guard(lock);
    return applied;
}

int CKeyStatus::HoldMode() const {
    std::lock_guard guard(lock);
    return holdMode;
}

CKeyStatus::Saved CKeyStatus::Save() const {
    std::lock_guard guard(lock);
    return {keys, applied, holdMode, releases};
}

void CKeyStatus::Restore(const Saved& saved) {
    std::lock_guard guard(lock);
    keys = saved.keys;
    applied = saved.applied;
    holdMode = saved.holdMode;
    releases = saved.releases;
    keyCount.store(static_cast<int>(keys.size()), std::memory_order_release);
    releaseCount.store(static_cast<int>(releases.size()), std::memory_order_release);
}

void CKeyStatus::ApplyKeysLocked() {
    // The key matrix's own writes reach the port data registers whatever the port's direction
    // and pull level, and leave the firmware's output latch alone.
    registers->internalAccess = 1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ApplyKey(i);
    }
    registers->internalAccess = 0;
}

void CKeyStatus::ApplyKey(std::size_t i) {
    const int regA = PinReg(keys[i].x), bitA = PinBit(keys[i].x);
    const int regB = PinReg(keys[i].y), bitB = PinBit(keys[i].y);
    if (!family1 && !PinEnabled(regA, bitA)) {
        return; // stays listed, unapplied, until its pin is enabled or it is released
    }
    applied[i] = 1;

    CSFRRam& r = *registers;
    const RegisterMap& m = r.Map();
    if (!m.keyMatrixLive || !InByte(bitA)) {
        return;
    }
    const unsigned a = static_cast<unsigned>(regA);
    auto drivePinA = [&](int level) {
        if (holdMode) {
            r.HoldAdd(regA, bitA, level);
        }
        r.SetRegBit(a, bitA, level);
    };

    if (regB == 0) {
        drivePinA(0); // a ground key: pin A is pulled low, no scan line involved
        return;
    }
    const unsigned b = static_cast<unsigned>(regB);
    if (family1 || (m.ports[0].Exists() && regA == m.ports[0].data)) {
        // A return line: the key joins it to the scan line, and both read the joint level.
        if (r.WindowSelected()) {
            return; // the window hides the port registers from the key matrix
        }
        const double levelA = PinLevel(regA, bitA);
        const int level = KeyLevel(levelA, PinLevel(regB, bitB));
        drivePinA(level);
        if (InByte(bitB)) {
            r.SetRegBit(b, bitB, level);
        }
        return;
    }
    // Any other pin A follows pin B, which drives it.
    drivePinA(InByte(bitB) ? (r.ReadReg(b) >> bitB) & 1 : 0);
}

void CKeyStatus::ProcessReleaseLocked(const std::array<int, 4>& releaseKey) {
    const CPoint target{PackPin(releaseKey[0], releaseKey[1]),
                        PackPin(releaseKey[2], releaseKey[3])};
    const auto it = std::find(keys.begin(), keys.end(), target);
    if (it == keys.end()) {
        return;
    }
    const auto i = it - keys.begin();
    if (applied[static_cast<std::size_t>(i)] == 1 && registers != nullptr) {
        const int regA = PinReg(target.x), regB = PinReg(target.y);
        ReleasePin(regA, PinBit(target.x));
        // On family 3 only a return-line key drove its scan line; family 1 drove any pin B
        // that is not ground.
        const PortRegs& p0 = registers->Map().ports[0];
        const bool releaseB = family1 ? regB != 0 : (p0.Exists() && regA == p0.data);
        if (releaseB) {
            ReleasePin(regB, PinBit(target.y));
        }
    }
    keys.erase(it);
    applied.erase(applied.begin() + i);
    keyCount.store(static_cast<int>(keys.size()), std::memory_order_release);
}

void CKeyStatus::ClearKeysLocked() {
    keys.clear();
    applied.clear();
    keyCount.store(0, std::memory_order_release);
}

} // namespace tq580
