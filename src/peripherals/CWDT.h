// The watchdog. It is always enabled and never expires, so it never resets the core.
#pragma once

namespace tq580 {

class CWDT {
public:
    virtual ~CWDT() = default;

    bool IsEnabled() const { return true; }
    void Tick() {}
    bool HasExpired() const { return false; }
};

} // namespace tq580
