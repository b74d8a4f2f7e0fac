// Programs and helpers of the debugger tests: an engine with its program's labels, and a stop
// handler that records what the worker reported.
#pragma once

#include "engine/EngineTestSupport.h"

#include <mutex>
#include <string>
#include <vector>

namespace tq580::test {

struct DebuggedProgram {
    std::unique_ptr<CEmuEngine> engine;
    AssembleResult program;

    std::uint32_t Label(const std::string& name) const {
        const auto it = program.symbols.find(name);
        EXPECT_NE(it, program.symbols.end()) << name;
        return it == program.symbols.end() ? 0 : static_cast<std::uint32_t>(it->second);
    }
    CCpu& Cpu() const { return engine->Cpu(); }
    int Cell(unsigned address) const { return engine->Cpu().PeekData(address); }
    std::uint32_t Pc() const { return engine->Cpu().GetPC(); }
    int Sp() const { return engine->Cpu().sfr.GetSP(); }
};

inline DebuggedProgram Debugged(std::string_view source) {
    AssembleOptions options;
    options.model = "RK7030";
    return {EngineWithProgram(source), Assemble(source, options)};
}

// The reasons the worker reported, in order; safe to read from the test thread.
class StopLog {
public:
    void Attach(CEmuEngine& engine) {
        engine.Debug().SetStopHandler([this](StopReason r) {
            std::lock_guard<std::mutex> guard(mutex);
            reasons.push_back(r);
        });
    }
    std::vector<StopReason> Reasons() {
        std::lock_guard<std::mutex> guard(mutex);
        return reasons;
    }
    // Waits until `count` reasons came; the last one, or Ended when they did not come.
    StopReason Await(std::size_t count) {
        if (!Eventually([&] { return Reasons().size() >= count; })) {
            ADD_FAILURE() << "no stop number " << count;
            return StopReason::Ended;
        }
        return Reasons()[count - 1];
    }

private:
    std::mutex mutex;
    std::vector<StopReason> reasons;
};

} // namespace tq580::test
