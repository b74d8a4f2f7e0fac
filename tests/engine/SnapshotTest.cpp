// Chip snapshots: a chip saved in the middle of a run and loaded into a fresh engine goes on
// exactly as the chip it was taken from, on every family-3 model and on the second family with
// its flash; a bad or foreign file is refused with its reason and leaves the chip untouched.

#include "engine/Snapshot.h"

#include "core/Family1FlashFirmware.h"
#include "engine/ChipStateCompare.h"
#include "engine/EngineTestSupport.h"
#include "engine/SnapshotFile.h"
#include "model/ChipModel.h"
#include "model/RegisterMap.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tq580 {
namespace {

const char* const kFamily3Models[] = {"RK7040", "RK7021", "RK7022", "RK7030", "RK7050"};

// Common RAM cells the program counts in.
constexpr int kIsrCell = 1;
constexpr int kLoopCell = 2;
constexpr int kKeyCell = 3;

// A program that keeps every part of the chip busy: timer 1 interrupts and writes its count to
// the LCD port; the main loop calls a subroutine (the stack) that stores the key port through
// IND0 into banked RAM, stepping the bank register.
std::string BusyProgram(const char* model) {
    const RegisterMap& m = ChipModelFor(kFamily3, model).Map();
    const TimerRegs& t1 = m.timers[1];
    const bool enableInControl = t1.enable.reg == t1.control;
    const int control =
        1 << t1.run.bit | (enableInControl ? 1 << t1.enable.bit : 0) | 1 << t1.selectShift;
    std::ostringstream p;
    p << "q_sys = " << int{m.syscon} << "\nq_gie = " << int{m.gieBit}
      << "\nq_t1c = " << int{t1.control} << "\nq_t1r = " << int{t1.reloadLow}
      << "\nq_tie = " << int{t1.enable.reg} << "\nq_tieb = " << int{t1.enable.bit}
      << "\nq_tif = " << int{m.tif} << "\nq_bsr = " << int{m.bsr} << "\nq_fsr0 = " << int{m.fsr0}
      << "\nq_ind0 = " << int{m.ind0} << "\nq_lcdd = " << int{m.lcdd}
      << "\nq_p0 = " << int{m.ports[0].data} << "\nq_isr = " << m.sfrLimit + kIsrCell
      << "\nq_loop = " << m.sfrLimit + kLoopCell << "\nq_key = " << m.sfrLimit + kKeyCell << R"(
        .org  0
        JMP   start
        .org  8
        INCF  q_isr
        MOVA  q_isr
        STA   q_lcdd
        BCLR  q_tif, 1
        RETI
        .org  0x20
start:  LDL   7
        STA   q_t1r
)";
    p << "        LDL   " << control << "\n        STA   q_t1c\n";
    if (!enableInControl) {
        p << "        BSET  q_tie, q_tieb\n";
    }
    p << R"(        BSET  q_sys, q_gie
loop:   CALL  work
        JMP   loop
work:   INCF  q_loop
        MOVA  q_loop
        STA   q_bsr
        STA   q_fsr0
        BSET  q_fsr0, 7
        MOVA  q_p0
        STA   q_key
        STA   q_ind0
        RET
)";
    return p.str();
}

// A key on line 0 of P0, joined to scan line 1 of P1 (a matrix key, not a ground key).
void PressKey(CEmuEngine& engine) {
    const RegisterMap& m = engine.Cpu().Map();
    engine.PressKey(m.ports[0].data, 0, m.ports[1].data, 1, 0);
}
void ReleaseKey(CEmuEngine& engine) {
    const RegisterMap& m = engine.Cpu().Map();
    engine.ReleaseKey(m.ports[0].data, 0, m.ports[1].data, 1);
}

void RunPasses(CEmuEngine& engine, std::uint64_t passes) {
    for (std::uint64_t i = 0; i < passes; ++i) {
        ASSERT_NE(engine.RunPassNoWait(), CEmuEngine::kPassEnded);
    }
}

// The M passes after the save: a key press and its release fall among them.
void RunAfterSave(CEmuEngine& engine) {
    RunPasses(engine, 3000);
    PressKey(engine);
    RunPasses(engine, 4000);
    ReleaseKey(engine);
    RunPasses(engine, 3000);
}

class Family3Snapshot : public testing::TestWithParam<const char*> {};

TEST_P(Family3Snapshot, LoadedChipContinuesAsTheSavedOne) {
    const char* model = GetParam();
    const std::string source = BusyProgram(model);
    auto original = test::EngineWithProgram(source, model);
    original->BeginManualRun();
    RunPasses(*original, 5000);
    PressKey(*original);
    RunPasses(*original, 5000);
    ReleaseKey(*original); // the snapshot holds a key down and its release posted
    const std::vector<std::uint8_t> file = SaveSnapshot(*original);

    auto restored = test::EngineWithProgram(source, model);
    restored->BeginManualRun();
    const SnapshotProblem problem = LoadSnapshot(*restored, file);
    ASSERT_FALSE(problem) << problem.message;
    test::ExpectSameChip(*original, *restored);

    RunAfterSave(*original);
    RunAfterSave(*restored);
    test::ExpectSameChip(*original, *restored);

    // Not vacuous: the timer interrupt, the loop and the LCD port all ran.
    const CCpu& cpu = original->Cpu();
    EXPECT_GT(cpu.commonRam[kIsrCell], 0);
    EXPECT_GT(cpu.commonRam[kLoopCell] + 0, 0);
    int lcdCells = 0;
    for (unsigned a = 0; a < CLCDRam::kAddresses; ++a) {
        lcdCells += cpu.lcd.ReadCell(0, a) != 0 ? 1 : 0;
    }
    EXPECT_GT(lcdCells, 0);
    int bankedCells = 0;
    for (unsigned i = 0; i < CCpu::kBankedCells; ++i) {
        bankedCells += cpu.bankedRam[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(bankedCells, 1) << "banked RAM and the stack";
}

INSTANTIATE_TEST_SUITE_P(Models, Family3Snapshot, testing::ValuesIn(kFamily3Models));

// Runs until the firmware stops (at most `limit` passes); returns the passes run.
int RunToStop(CEmuEngine& engine, int limit) {
    int passes = 0;
    while (engine.GetRunState() != RunState::Stop && passes < limit) {
        EXPECT_EQ(engine.RunPassNoWait(), CEmuEngine::kPassDone);
        ++passes;
    }
    return passes;
}

std::unique_ptr<CEmuEngine> FlashEngine() {
    auto engine = test::Family1FlashEngine();
    engine->Cpu().haltPause = nullptr;
    return engine;
}

TEST(Family1Snapshot, FlashProgrammedAfterTheLoadMatchesTheSavedChip) {
    auto probe = FlashEngine();
    probe->BeginManualRun();
    const int whole = RunToStop(*probe, 100000);

    auto original = FlashEngine();
    original->BeginManualRun();
    // Saved in the middle of the erase and program sequence: the flash's command state and the
    // erased block are in the snapshot.
    RunPasses(*original, static_cast<std::uint64_t>(whole / 2));
    ASSERT_NE(original->GetRunState(), RunState::Stop);
    ASSERT_NE(original->Cpu().flash.flashData, nullptr) << "the flash has been written";
    const std::vector<std::uint8_t> file = SaveSnapshot(*original);

    auto restored = FlashEngine();
    restored->BeginManualRun();
    const SnapshotProblem problem = LoadSnapshot(*restored, file);
    ASSERT_FALSE(problem) << problem.message;

    const int passes = RunToStop(*original, 100000);
    EXPECT_EQ(passes, whole - whole / 2);
    EXPECT_EQ(RunToStop(*restored, 100000), passes);
    ASSERT_EQ(original->GetRunState(), RunState::Stop);
    test::ExpectSameChip(*original, *restored);
    EXPECT_EQ(restored->Cpu().flash.ByteAt(0x010003), 0x5A + 3 * 0x11);
}

// ---- Refused files ------------------------------------------------------------------------

std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> file) {
    // Recomputes the trailing FNV-1a 64, so that only the change under test is wrong.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::size_t i = 0; i + 8 < file.size(); ++i) {
        hash = (hash ^ file[i]) * 0x100000001B3ull;
    }
    for (int i = 0; i < 8; ++i) {
        file[file.size() - 8 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(hash >> (8 * i));
    }
    return file;
}

// The offset of the first section's tag: after magic, version, family and the model name.
std::size_t FirstSection(const std::vector<std::uint8_t>& file) {
    return 16 + 4 + file[16];
}

// The offset of a field in the body of the section with this tag.
std::size_t FieldOf(const std::vector<std::uint8_t>& file, const char (&tag)[5],
                    std::size_t field) {
    const auto at = std::search(file.begin(), file.end(), tag, tag + 4);
    return static_cast<std::size_t>(at - file.begin()) + 8 + field;
}

// UNIT: three timers of 8 bytes, then the system clock's six fields.
constexpr std::size_t kClockField = 24;

// ENGN: the pass count (8 bytes), then the passes since the last pacing wait.
constexpr std::size_t kSliceCounterField = 8;

std::vector<std::uint8_t> WithSliceCounter(std::vector<std::uint8_t> f, std::uint32_t passes) {
    for (std::size_t i = 0; i < 4; ++i) {
        f[FieldOf(f, "ENGN", kSliceCounterField + i)] =
            static_cast<std::uint8_t>(passes >> (8 * i));
    }
    return WithChecksum(f);
}

struct BadFile {
    const char* what;
    std::vector<std::uint8_t> (*change)(std::vector<std::uint8_t>);
    SnapshotError error;
    const char* message; // a part of the message
};

const BadFile kBadFiles[] = {
    {"wrong magic",
     [](auto f) {
         f[3] = 'X';
         return f;
     },
     SnapshotError::BadMagic, "TQ580SNP"},
    {"empty file", [](auto) { return std::vector<std::uint8_t>{}; }, SnapshotError::Truncated,
     "truncated"},
    {"version 2",
     [](auto f) {
         f[8] = 2;
         return WithChecksum(f);
     },
     SnapshotError::OtherVersion, "version 2"},
    {"another family",
     [](auto f) {
         f[12] = 1;
         return WithChecksum(f);
     },
     SnapshotError::OtherFamily, "family 1"},
    {"another model",
     [](auto f) {
         f[24] = '5';
         return WithChecksum(f);
     },
     SnapshotError::OtherModel, "RK7050"},
    {"truncated in the header",
     [](auto f) {
         f.resize(10);
         return f;
     },
     SnapshotError::Truncated, "truncated"},
    {"truncated in a section",
     [](auto f) {
         f.resize(f.size() / 2);
         return f;
     },
     SnapshotError::Truncated, "truncated"},
    {"truncated in the checksum",
     [](auto f) {
         f.pop_back();
         return f;
     },
     SnapshotError::Truncated, "truncated"},
    {"one flipped byte",
     [](auto f) {
         f[f.size() / 2] ^= 0x10;
         return f;
     },
     SnapshotError::Checksum, "checksum"},
    {"bytes after the checksum",
     [](auto f) {
         f.push_back(0);
         return f;
     },
     SnapshotError::BadLength, "after the last section"},
    {"a section renamed",
     [](auto f) {
         f[FirstSection(f)] = 'X';
         return WithChecksum(f);
     },
     SnapshotError::BadSection, "IDNT"},
    {"model name too long",
     [](auto f) {
         f[17] = 1;
         return WithChecksum(f);
     },
     SnapshotError::BadLength, "model name"},
    {"section longer than its fields",
     [](auto f) {
         const std::size_t length = FirstSection(f) + 4; // IDNT: 32 bytes
         f[length] = 36;
         f.insert(f.begin() + static_cast<std::ptrdiff_t>(length + 4 + 32), 4, 0);
         return WithChecksum(f);
     },
     SnapshotError::BadLength, "IDNT"},
    {"run state out of range",
     [](auto f) {
         f[FirstSection(f) + 8 + 32 + 8] = 9; // EXEC's first field
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "run state"},
    {"an instruction longer than any",
     [](auto f) {
         f[FieldOf(f, "EXEC", 8)] = 200;
         f[FieldOf(f, "EXEC", 4)] = 1;
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "instruction cycles"},
    {"a cycle past the instruction's length",
     [](auto f) {
         f[FieldOf(f, "EXEC", 4)] = 5;
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "instruction cycles"},
    {"a repeat count no instruction sets",
     [](auto f) {
         f[FieldOf(f, "EXEC", 12 + 1)] = 1; // 256 and up
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "repeat count"},
    {"the system clock in a mode that never ticks",
     [](auto f) {
         f[FieldOf(f, "UNIT", kClockField + 20)] = 3;
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "system clock"},
    {"the main clock's counter past its reload",
     [](auto f) {
         f[FieldOf(f, "UNIT", kClockField + 12)] = 7;
         return WithChecksum(f);
     },
     SnapshotError::BadValue, "system clock"},
    {"a pacing tick one pass longer than any",
     [](auto f) { return WithSliceCounter(f, CEmuEngine::kPassesPerPacingWait + 1); },
     SnapshotError::BadValue, "engine counters"},
    {"another bank count",
     [](auto f) {
         f[FirstSection(f) + 8] = 17;
         return WithChecksum(f);
     },
     SnapshotError::OtherSizes, "RAM banks"},
    {"a model name that would print as lines and terminal controls",
     [](auto f) {
         const std::string_view model = "RK7030";
         const auto at = std::search(f.begin(), f.end(), model.begin(), model.end());
         const std::string_view forged = "R\n\x1B[0m"; // as long as the name it replaces
         std::copy(forged.begin(), forged.end(), at);
         return WithChecksum(f);
     },
     SnapshotError::OtherModel, "model \"R\\x0A\\x1B[0m\""},
    {"another image",
     [](auto f) {
         f[FirstSection(f) + 8 + 24] ^= 1;
         return WithChecksum(f);
     },
     SnapshotError::OtherImage, "image"},
};

TEST(SnapshotRefused, EveryBadFileIsRefusedWithItsReasonAndTheChipUnchanged) {
    const std::string source = BusyProgram("RK7030");
    auto saved = test::EngineWithProgram(source);
    saved->BeginManualRun();
    RunPasses(*saved, 3000);
    const std::vector<std::uint8_t> good = SaveSnapshot(*saved);

    // The target has run elsewhere: any change a refused load made would show.
    auto target = test::EngineWithProgram(source);
    target->BeginManualRun();
    RunPasses(*target, 1234);
    auto reference = test::EngineWithProgram(source);
    reference->BeginManualRun();
    RunPasses(*reference, 1234);

    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        const SnapshotProblem problem = LoadSnapshot(*target, bad.change(good));
        EXPECT_EQ(problem.error, bad.error);
        EXPECT_NE(problem.message.find(bad.message), std::string::npos) << problem.message;
        test::ExpectSameChip(*target, *reference);
    }
    ASSERT_FALSE(LoadSnapshot(*target, good)) << "the unchanged file loads";
    test::ExpectSameChip(*target, *saved);
}

// The passes since the last pacing wait reach 66000 on the last pass of a tick: a chip saved
// then loads with that count.
TEST(Snapshot, AChipSavedOnTheLastPassOfAPacingTickLoads) {
    auto saved = test::EngineWithProgram(BusyProgram("RK7030"));
    const std::vector<std::uint8_t> file =
        WithSliceCounter(SaveSnapshot(*saved), CEmuEngine::kPassesPerPacingWait);
    auto target = test::EngineWithProgram(BusyProgram("RK7030"));
    const SnapshotProblem problem = LoadSnapshot(*target, file);
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(target->SliceCounter(), CEmuEngine::kPassesPerPacingWait);
}

TEST(SnapshotRefused, EveryTruncationIsRefused) {
    auto engine = test::EngineWithProgram(BusyProgram("RK7030"));
    const std::vector<std::uint8_t> good = SaveSnapshot(*engine);
    for (std::size_t size = 0; size < good.size(); size += size < 64 ? 1 : 997) {
        const std::vector<std::uint8_t> cut(good.begin(),
                                            good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(DecodeSnapshot(cut).problem.error, SnapshotError::Truncated) << size << " bytes";
    }
}

// Another model's or family's engine refuses a snapshot whose bytes are all intact.
TEST(SnapshotRefused, OtherSelectionsRefuseAnIntactFile) {
    auto rk7030 = test::EngineWithProgram(BusyProgram("RK7030"));
    const std::vector<std::uint8_t> file = SaveSnapshot(*rk7030);
    auto rk7021 = test::EngineWithProgram(BusyProgram("RK7021"), "RK7021");
    EXPECT_EQ(LoadSnapshot(*rk7021, file).error, SnapshotError::OtherModel);
    auto family1 = FlashEngine();
    EXPECT_EQ(LoadSnapshot(*family1, file).error, SnapshotError::OtherFamily);
    auto otherImage = test::EngineWithProgram("NOP\n");
    EXPECT_EQ(LoadSnapshot(*otherImage, file).error, SnapshotError::OtherImage);
}

} // namespace
} // namespace tq580
