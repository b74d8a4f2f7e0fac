// One register cell, shared with the front panel's display readout.
//
// The emulation thread writes registers while the main thread reads the display control
// registers every 10 ms. Every access is a relaxed atomic 32-bit load or store, so the two
// threads never race, and on the usual processors it compiles to the same plain move.
#pragma once

#include <atomic>

namespace tq580 {

class RegisterCell {
public:
    RegisterCell() = default;
    RegisterCell(int v) : value(v) {} // NOLINT(google-explicit-constructor): a cell is an int
    RegisterCell(const RegisterCell& other) : value(other.Load()) {}
    RegisterCell& operator=(const RegisterCell& other) {
        Store(other.Load());
        return *this;
    }
    RegisterCell& operator=(int v) {
        Store(v);
        return *this;
    }
    operator int() const { return Load(); } // NOLINT(google-explicit-constructor)

    int Load() const { return value.load(std::memory_order_relaxed); }
    void Store(int v) { value.store(v, std::memory_order_relaxed); }

    // Read-modify-write by the one writing thread: not an atomic read-modify-write.
    RegisterCell& operator|=(int v) {
        Store(Load() | v);
        return *this;
    }
    RegisterCell& operator&=(int v) {
        Store(Load() & v);
        return *this;
    }

private:
    std::atomic<int> value{0};
};

} // namespace tq580
