// What a debugger puts between the core and its next instruction: asked before every fetch of
// a watched pass (CCpu::RunOnceWatched), it decides whether the instruction may run.
#pragma once

#include <cstdint>

namespace tq580 {

class FetchGate {
public:
    // True to hold the instruction at `pc`: it has not run, and any interrupt entry that
    // precedes it has (so `pc` may be a vector).
    virtual bool HoldFetch(std::uint32_t pc) = 0;

protected:
    ~FetchGate() = default;
};

} // namespace tq580
