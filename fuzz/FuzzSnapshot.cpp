// The chip snapshot reader on arbitrary files, into an engine set up as `tq580 run` sets up a
// raw image of 64 zero words. Each input is tried as it is and once more with its checksum made
// right, so that the mutations also reach the fields behind it. A file that decodes encodes to
// the same bytes; one that loads holds only what the model can reach (every count and cell of
// the loaded chip within the model's limits) and is run for a while, so that whatever state it
// holds is also executed. The chip it runs into stays within the limits too, and its snapshot
// loads back.

#include "engine/ByteStream.h"
#include "engine/CEmuEngine.h"
#include "engine/Snapshot.h"
#include "engine/SnapshotFile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr int kPassesPerLoad = 500;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Aborts with the broken limit on standard error.
void Limit(bool kept, const char* what, long long index, long long value) {
    if (!kept) {
        std::fprintf(stderr, "fuzz_snapshot: %s %lld holds %lld, past the model's limit\n", what,
                     index, value);
        std::abort();
    }
}

bool Within(long long value, long long most) {
    return value >= 0 && value <= most;
}

// Every count and cell of the chip against its model, read from the chip itself: 8-bit
// registers, window and RAM cells (none where the model has no cell), stack cells up to the
// upper part of the highest return address, LCD bytes, the arithmetic unit, the timers' longest
// periods, and key lists of the model's matrix with each key once.
void CheckChipLimits(const tq580::CEmuEngine& engine) {
    const tq580::CCpu& cpu = engine.Chip();
    const tq580::ChipModel& model = cpu.Model();
    const tq580::RegisterMap& map = model.Map();
    for (std::size_t r = 0; r < cpu.sfr.regs.size(); ++r) {
        Limit(Within(cpu.sfr.regs[r], r < map.regCount ? 0xFF : 0), "register", r, cpu.sfr.regs[r]);
    }
    for (std::size_t r = 0; r < cpu.sfr.windowRegs.size(); ++r) {
        Limit(Within(cpu.sfr.windowRegs[r], map.window.Exists() ? 0xFF : 0), "window register", r,
              cpu.sfr.windowRegs[r]);
    }
    for (std::size_t i = 0; i < cpu.sfr.portLatch.size(); ++i) {
        Limit(Within(cpu.sfr.portLatch[i], 0xFF), "port latch", i, cpu.sfr.portLatch[i]);
    }
    Limit(Within(cpu.sfr.internalAccess, 1), "internal access", 0, cpu.sfr.internalAccess);
    for (std::size_t i = 0; i < cpu.commonRam.size(); ++i) {
        const int most = static_cast<int>(i) < cpu.commonRamSize ? 0xFF : 0;
        Limit(Within(cpu.commonRam[i], most), "common RAM cell", i, cpu.commonRam[i]);
    }
    std::vector<bool> stack(tq580::CCpu::kBankedCells, false);
    for (unsigned s = 0; s < tq580::CCpu::kStackCells; ++s) {
        stack[cpu.StackCell(s)] = true;
    }
    for (std::size_t i = 0; i < tq580::CCpu::kBankedCells; ++i) {
        Limit(Within(cpu.bankedRam[i], stack[i] ? model.StackCellMax() : 0xFF), "banked RAM cell",
              i, cpu.bankedRam[i]);
    }
    for (unsigned bank = 0; bank < tq580::CLCDRam::kBanks; ++bank) {
        for (unsigned a = 0; a < tq580::CLCDRam::kAddresses; ++a) {
            Limit(Within(cpu.lcd.ReadCell(bank, a), 0xFF), "LCD cell",
                  bank * tq580::CLCDRam::kAddresses + a, cpu.lcd.ReadCell(bank, a));
        }
    }
    const tq580::CAlu& alu = cpu.alu;
    const int aluCells[] = {alu.carryIn,  alu.carry, alu.digitCarry, alu.zero,
                            alu.overflow, alu.ge,    alu.le};
    for (std::size_t i = 0; i < std::size(aluCells); ++i) {
        Limit(Within(aluCells[i], 1), "arithmetic unit flag", i, aluCells[i]);
    }
    Limit(Within(alu.operandA, 0xFF), "arithmetic unit operand A", 0, alu.operandA);
    Limit(Within(alu.operandB, 0x100), "arithmetic unit operand B", 0, alu.operandB);
    Limit(Within(alu.result, 0xFF), "arithmetic unit result", 0, alu.result);
    Limit(Within(cpu.repeatStart, model.programCounterMask), "repeat start", 0, cpu.repeatStart);
    for (std::size_t n = 0; n < cpu.timers.size(); ++n) {
        Limit(Within(cpu.timers[n].counter, map.timers[n].MaxCount()), "timer counter", n,
              cpu.timers[n].counter);
    }

    const tq580::CKeyStatus::Saved keys = cpu.keyStatus.Save();
    Limit(Within(keys.holdMode, 1), "hold mode", 0, keys.holdMode);
    Limit(Within(static_cast<long long>(keys.keys.size()), model.keys.KeyCount()), "key count", 0,
          static_cast<long long>(keys.keys.size()));
    Limit(Within(static_cast<long long>(keys.releases.size()), model.keys.KeyCount()),
          "release count", 0, static_cast<long long>(keys.releases.size()));
    std::set<std::array<int, 4>> pressed;
    for (std::size_t i = 0; i < keys.keys.size(); ++i) {
        const std::array<int, 4> k{keys.keys[i].x >> 8, keys.keys[i].x & 0xFF, keys.keys[i].y >> 8,
                                   keys.keys[i].y & 0xFF};
        Limit(model.keys.HasKey(k[0], k[1], k[2], k[3]), "key of the matrix", i, keys.keys[i].x);
        Limit(pressed.insert(k).second, "key once", i, keys.keys[i].x);
    }
    std::set<std::array<int, 4>> released;
    for (std::size_t i = 0; i < keys.releases.size(); ++i) {
        const std::array<int, 4>& r = keys.releases[i];
        Limit(model.keys.HasKey(r[0], r[1], r[2], r[3]), "release of the matrix", i, r[0]);
        Limit(released.insert(r).second, "release once", i, r[0]);
    }
    const std::vector<tq580::HOLDKEY>& holds = cpu.sfr.Holds();
    Limit(Within(static_cast<long long>(holds.size()), model.keys.PinACount()), "held key count", 0,
          static_cast<long long>(holds.size()));
    std::set<std::pair<int, int>> held;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        Limit(model.keys.IsPinA(holds[i].reg, holds[i].bit), "held key line", i, holds[i].reg);
        Limit(Within(holds[i].value, 1), "held key level", i, holds[i].value);
        Limit(held.insert({holds[i].reg, holds[i].bit}).second, "held key once", i, holds[i].reg);
    }
}

tq580::CEmuEngine& Engine() {
    static const std::unique_ptr<tq580::CEmuEngine> engine = [] {
        auto created = std::make_unique<tq580::CEmuEngine>();
        created->ConfigureEngine(
            tq580::CEmuEngine::kFrontPanelModel, tq580::CEmuEngine::kFrontPanelBanks,
            tq580::CEmuEngine::kFrontPanelLcdBanks, tq580::CEmuEngine::kFrontPanelLcdColumns);
        created->SkipHaltPause();
        return created;
    }();
    return *engine;
}

void TryFile(std::span<const std::uint8_t> file) {
    const tq580::DecodedSnapshot decoded = tq580::DecodeSnapshot(file);
    if (!decoded.problem) {
        const std::vector<std::uint8_t> again = tq580::EncodeSnapshot(decoded.snapshot);
        Require(std::equal(again.begin(), again.end(), file.begin(), file.end()));
    } else {
        Require(!decoded.problem.message.empty());
    }

    tq580::CEmuEngine& engine = Engine();
    engine.InitEngine(0);
    std::vector<std::uint16_t> image(64, 0);
    engine.LoadImage(image);
    engine.ResetChip(0);
    engine.BeginManualRun();
    const tq580::SnapshotProblem problem = tq580::LoadSnapshot(engine, file);
    Require(problem.error == decoded.problem.error || !decoded.problem);
    if (problem) {
        return;
    }
    CheckChipLimits(engine);
    for (int pass = 0; pass < kPassesPerLoad; ++pass) {
        if (engine.RunPassNoWait() != tq580::CEmuEngine::kPassDone) {
            break;
        }
    }
    engine.StopEngine();
    // What the chip ran into it can also save and load again.
    CheckChipLimits(engine);
    const std::vector<std::uint8_t> after = tq580::SaveSnapshot(engine);
    const tq580::SnapshotProblem again = tq580::LoadSnapshot(engine, after);
    if (again) {
        std::fprintf(stderr, "fuzz_snapshot: the chip's own state refused: %s\n",
                     again.message.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    TryFile(file);
    if (file.size() >= 8) {
        tq580::Fnv1a64 hash;
        hash.Add(std::span(file).first(file.size() - 8));
        for (std::size_t i = 0; i < 8; ++i) {
            file[file.size() - 8 + i] = static_cast<std::uint8_t>(hash.Value() >> (8 * i));
        }
        TryFile(file);
    }
    return 0;
}
