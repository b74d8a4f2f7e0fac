// Engines built the way the front panel builds them, running small assembled programs.
#pragma once

#include "asm/Assembler.h"
#include "engine/CEmuEngine.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <thread>

namespace tq580::test {

// How long a threaded test waits for what the worker must do: far beyond any delay of a machine
// that is busy with other work, and spent only when the test fails.
inline constexpr std::chrono::seconds kDeadline{30};

// Configures, initialises, loads the assembled program and resets the chip; HALT enters the
// stop state without its pause.
inline std::unique_ptr<CEmuEngine> EngineWithProgram(std::string_view source,
                                                     const char* model = "RK7030") {
    AssembleOptions options;
    options.model = model;
    AssembleResult program = Assemble(source, options);
    for (const AsmError& e : program.errors) {
        ADD_FAILURE() << e.line << ": " << e.message;
    }
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, 16, 1, 60);
    engine->InitEngine(0);
    engine->LoadImage(program.words);
    engine->ResetChip(0);
    engine->Cpu().haltPause = nullptr;
    return engine;
}

// Waits until the worker has ended; false when it did not within the limit.
inline bool WaitForIdle(const CEmuEngine& engine, std::chrono::milliseconds limit = kDeadline) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!engine.IsWorkerIdle()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls a condition from the test thread while the worker runs.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = kDeadline) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tq580::test
