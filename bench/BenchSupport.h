// Engines for the benchmarks: the front panel's configuration running an assembled program.
#pragma once

#include "asm/Assembler.h"
#include "engine/CEmuEngine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tq580::bench {

// Assembles the source and returns a newly built engine with the program loaded and the chip
// reset. A failed assembly prints only the first error and aborts the whole process, so a
// benchmark never runs an engine without its program.
inline std::unique_ptr<CEmuEngine> EngineRunning(const char* source) {
    AssembleResult program = Assemble(source);
    if (!program.Ok()) {
        std::fprintf(stderr, "benchmark program: %s\n", program.errors.front().message.c_str());
        std::abort();
    }
    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(CEmuEngine::kFrontPanelModel, CEmuEngine::kFrontPanelBanks,
                            CEmuEngine::kFrontPanelLcdBanks, CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    engine->LoadImage(program.words);
    engine->ResetChip(0);
    return engine;
}

} // namespace tq580::bench
