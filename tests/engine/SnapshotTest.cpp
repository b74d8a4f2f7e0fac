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
#include <array>
#include <climits>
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

// ---- What the model can reach ------------------------------------------------------------
// A file whose checksum is right can still hold what no chip reaches: more keys than the key
// matrix has, a key twice or one the model lacks, a cell wider than the chip's. Such a file is
// refused with its reason, and the chip it was loaded into is left as it was.

// The file with its decoded snapshot changed and written again: the writer makes the section
// lengths and the checksum right, so only the change is wrong.
template <class Change>
std::vector<std::uint8_t> Rewritten(const std::vector<std::uint8_t>& file, Change change) {
    DecodedSnapshot decoded = DecodeSnapshot(file);
    EXPECT_FALSE(decoded.problem) << decoded.problem.message;
    change(decoded.snapshot);
    return EncodeSnapshot(decoded.snapshot);
}

// A saved chip of `model`, the engine it is loaded into, and a twin of that engine to compare
// it with after a refused load.
struct LoadTargets {
    explicit LoadTargets(const char* model)
        : source(BusyProgram(model)), target(test::EngineWithProgram(source, model)),
          twin(test::EngineWithProgram(source, model)) {
        auto saved = test::EngineWithProgram(source, model);
        saved->BeginManualRun();
        RunPasses(*saved, 3000);
        good = SaveSnapshot(*saved);
        for (CEmuEngine* e : {target.get(), twin.get()}) {
            e->BeginManualRun();
            RunPasses(*e, 1234);
        }
    }

    // Loads a file that must be refused with `error` and a message containing `message`.
    void ExpectRefused(const std::vector<std::uint8_t>& file, SnapshotError error,
                       const std::string& message) {
        const SnapshotProblem problem = LoadSnapshot(*target, file);
        EXPECT_EQ(problem.error, error) << problem.message;
        EXPECT_NE(problem.message.find(message), std::string::npos) << problem.message;
        EXPECT_EQ(problem.message.find('\n'), std::string::npos) << "one line";
        test::ExpectSameChip(*target, *twin);
    }

    std::string source;
    std::unique_ptr<CEmuEngine> target;
    std::unique_ptr<CEmuEngine> twin;
    std::vector<std::uint8_t> good;
};

// A pin as the key list packs it.
int Pin(int reg, int line) {
    return reg * 256 + line;
}

// Every key of the model's matrix, pin A by pin A.
std::vector<CPoint> EveryKey(const ChipModel& model) {
    std::vector<CPoint> keys;
    for (const KeyPins& a : model.keys.pinA) {
        for (const KeyPins& b : model.keys.pinB) {
            for (int lineA = 0; lineA < 8; ++lineA) {
                for (int lineB = 0; lineB < 8; ++lineB) {
                    if (a.Has(a.reg, lineA) && b.Has(b.reg, lineB)) {
                        keys.push_back({Pin(a.reg, lineA), Pin(b.reg, lineB)});
                    }
                }
            }
        }
    }
    return keys;
}

void PressInFile(ChipSnapshot& s, const std::vector<CPoint>& keys) {
    s.keys.keys = keys;
    s.keys.applied.assign(keys.size(), 0);
}

std::array<int, 4> ReleaseOf(const CPoint& key) {
    return {key.x >> 8, key.x & 0xFF, key.y >> 8, key.y & 0xFF};
}

// RK7030's key pins: the return lines of P0 and the scan lines of KO0 join the calculator's keys.
const RegisterMap& RK7030Map() {
    return ChipModelFor(kFamily3, "RK7030").Map();
}
CPoint CalculatorKey(int returnLine, int scanLine) {
    return {Pin(RK7030Map().ports[0].data, returnLine), Pin(RK7030Map().ko0, scanLine)};
}

TEST(SnapshotLimits, RK7030HasAMatrixOf512KeysOn16KeyLines) {
    const ChipModel& model = ChipModelFor(kFamily3, "RK7030");
    EXPECT_EQ(model.keys.KeyCount(), 512); // P0 and P1 lines × KO0, KO1, P1 lines and ground
    EXPECT_EQ(model.keys.PinACount(), 16);
    EXPECT_EQ(EveryKey(model).size(), 512u);
    EXPECT_EQ(model.StackCellMax(), 0x100); // 16-bit program counter: CALL at 0xFFFF pushes 0x10001
    EXPECT_EQ(ChipModelFor(kFamily3, "RK7040").StackCellMax(), 0x200); // and PCU: 0x20001
}

TEST(SnapshotLimits, AFileWith1024PressedKeysIsRefused) {
    LoadTargets chip("RK7030");
    std::vector<CPoint> keys = EveryKey(ChipModelFor(kFamily3, "RK7030"));
    keys.insert(keys.end(), keys.begin(), keys.end());
    ASSERT_EQ(keys.size(), 1024u);
    chip.ExpectRefused(Rewritten(chip.good, [&](ChipSnapshot& s) { PressInFile(s, keys); }),
                       SnapshotError::BadLength,
                       "section KEYS: 1024 keys pressed, RK7030's key matrix has 512 keys");
}

struct KeyListCase {
    const char* what;
    const char* model;
    void (*change)(ChipSnapshot& s);
    SnapshotError error;
    const char* message;
};

const KeyListCase kBadKeyLists[] = {
    {"a key pressed twice", "RK7030",
     [](ChipSnapshot& s) {
         PressInFile(s, {CalculatorKey(1, 2), CalculatorKey(0, 0), CalculatorKey(1, 2)});
     },
     SnapshotError::BadValue, "keys pressed: key 16.1-57.2 listed twice"},
    {"a key on P2, which reads no key", "RK7030",
     [](ChipSnapshot& s) {
         PressInFile(s, {{Pin(18, 0), Pin(57, 0)}});
     },
     SnapshotError::BadValue, "keys pressed: key 18.0-57.0 is not in RK7030's key matrix"},
    {"the calculator's key on RK7050, whose scan registers are 50 and 51", "RK7050",
     [](ChipSnapshot& s) { PressInFile(s, {CalculatorKey(0, 0)}); }, SnapshotError::BadValue,
     "key 16.0-57.0 is not in RK7050's key matrix"},
    {"a return line RK7050 does not wire", "RK7050",
     [](ChipSnapshot& s) {
         PressInFile(s, {{Pin(16, 5), Pin(50, 0)}});
     },
     SnapshotError::BadValue, "key 16.5-50.0 is not in RK7050's key matrix"},
    {"513 keys pressed", "RK7030",
     [](ChipSnapshot& s) {
         std::vector<CPoint> keys = EveryKey(ChipModelFor(kFamily3, "RK7030"));
         keys.push_back(keys.front());
         PressInFile(s, keys);
     },
     SnapshotError::BadLength, "513 keys pressed"},
    {"a release posted twice", "RK7030",
     [](ChipSnapshot& s) {
         s.keys.releases = {ReleaseOf(CalculatorKey(3, 3)), ReleaseOf(CalculatorKey(3, 3))};
     },
     SnapshotError::BadValue, "releases posted: key 16.3-57.3 listed twice"},
    {"a release of a key RK7030 lacks", "RK7030",
     [](ChipSnapshot& s) {
         s.keys.releases = {{16, 0, 12, 0}};
     },
     SnapshotError::BadValue, "releases posted: key 16.0-12.0 is not in RK7030's key matrix"},
    {"more held lines than the matrix has key lines", "RK7030",
     [](ChipSnapshot& s) {
         s.holdKeys.assign(17, {16, 0, 0});
     },
     SnapshotError::BadLength, "section REGS: 17 held keys, RK7030's key matrix has 16 key lines"},
    {"a line held twice", "RK7030",
     [](ChipSnapshot& s) {
         s.holdKeys = {{16, 4, 0}, {17, 4, 1}, {16, 4, 0}};
     },
     SnapshotError::BadValue, "held key 16.4 twice"},
    {"a held scan line", "RK7030",
     [](ChipSnapshot& s) {
         s.holdKeys = {{57, 0, 0}};
     },
     SnapshotError::BadValue, "held key 57.0 is no key line of RK7030"},
};

TEST(SnapshotLimits, KeysTwiceOrNotInTheModelsMatrixAreRefused) {
    for (const KeyListCase& c : kBadKeyLists) {
        SCOPED_TRACE(c.what);
        LoadTargets chip(c.model);
        chip.ExpectRefused(Rewritten(chip.good, c.change), c.error, c.message);
    }
}

// The front ends press only the keypad's keys, so a file may press no more than those: a
// crafted file with the whole matrix down would slow every pass of the chip.
TEST(SnapshotLimits, TheKeypadBoundsThePressedKeys) {
    LoadTargets chip("RK7030");
    constexpr int kKeypadKeys = 31;
    chip.target->SetKeyLimit(kKeypadKeys);
    const std::vector<CPoint> every = EveryKey(ChipModelFor(kFamily3, "RK7030"));
    const std::vector<CPoint> tooMany(every.begin(), every.begin() + kKeypadKeys + 1);
    chip.ExpectRefused(Rewritten(chip.good, [&](ChipSnapshot& s) { PressInFile(s, tooMany); }),
                       SnapshotError::BadLength,
                       "section KEYS: 32 keys pressed, the keypad has 31 keys");
    const std::vector<CPoint> all(every.begin(), every.begin() + kKeypadKeys);
    const SnapshotProblem problem = LoadSnapshot(
        *chip.target, Rewritten(chip.good, [&](ChipSnapshot& s) { PressInFile(s, all); }));
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(chip.target->Cpu().keyStatus.Keys(), all);
}

// The matrix's limits are reachable: every key down at once, each release posted, every key
// line held.
TEST(SnapshotLimits, EveryKeyOfTheMatrixAtOnceLoads) {
    LoadTargets chip("RK7030");
    const ChipModel& model = ChipModelFor(kFamily3, "RK7030");
    const std::vector<CPoint> keys = EveryKey(model);
    const std::vector<std::uint8_t> file = Rewritten(chip.good, [&](ChipSnapshot& s) {
        PressInFile(s, keys);
        s.keys.releases.clear();
        for (const CPoint& k : keys) {
            s.keys.releases.push_back(ReleaseOf(k));
        }
        s.holdKeys.clear();
        for (const KeyPins& a : model.keys.pinA) {
            for (int line = 0; line < 8; ++line) {
                s.holdKeys.push_back({a.reg, line, line & 1});
            }
        }
    });
    const SnapshotProblem problem = LoadSnapshot(*chip.target, file);
    ASSERT_FALSE(problem) << problem.message;
    EXPECT_EQ(chip.target->Cpu().keyStatus.Keys(), keys);
    EXPECT_EQ(chip.target->Cpu().sfr.Holds().size(), 16u);
    EXPECT_TRUE(chip.target->Cpu().keyStatus.ReleasePending());
}

// One cell at the most its width holds, which loads, and one past it, which is refused. The
// widths are the chip's own: 8-bit registers and RAM, none for a cell the model lacks, the upper
// part of a return address in a stack cell, the timers' longest periods.
struct CellCase {
    const char* what;
    const char* model;
    std::int64_t accepted;
    std::int64_t refused;
    void (*set)(ChipSnapshot& s, std::int64_t value);
    std::int64_t (*loaded)(const CCpu& chip); // the cell in the chip the file went into
    SnapshotError error;
    const char* message;
};

// RK7030 with 16 RAM banks: its stack is banked cells 1920..2175 (banks 15 and 16).
constexpr std::size_t kStackCell = 15 * CCpu::kBankedCells / CCpu::kBanks + 1;

std::int32_t I32(std::int64_t v) {
    return static_cast<std::int32_t>(v);
}

const CellCase kCells[] = {
    {"a register", "RK7030", 255, 256, [](ChipSnapshot& s, std::int64_t v) { s.regs[10] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.regs[10]; }, SnapshotError::BadValue,
     "section REGS: register 10 holds 256, its cells hold 0..255"},
    {"a register below 0", "RK7030", 0, -1,
     [](ChipSnapshot& s, std::int64_t v) { s.regs[10] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.regs[10]; }, SnapshotError::BadValue,
     "register 10 holds -1"},
    {"a register past RK7030's 59", "RK7030", 0, 1,
     [](ChipSnapshot& s, std::int64_t v) { s.regs[59] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.regs[59]; }, SnapshotError::BadValue,
     "register 59 holds 1, a cell RK7030 does not have"},
    {"a register at -2^31", "RK7030", 0, INT32_MIN,
     [](ChipSnapshot& s, std::int64_t v) { s.regs[0] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.regs[0]; }, SnapshotError::BadValue,
     "register 0 holds -2147483648"},
    {"a window register on RK7030, which has no window", "RK7030", 0, 1,
     [](ChipSnapshot& s, std::int64_t v) { s.windowRegs[3] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.windowRegs[3]; }, SnapshotError::BadValue,
     "window register 3 holds 1"},
    {"a window register on RK7040", "RK7040", 255, 256,
     [](ChipSnapshot& s, std::int64_t v) { s.windowRegs[3] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.windowRegs[3]; }, SnapshotError::BadValue,
     "window register 3 holds 256"},
    {"the last common RAM cell", "RK7030", 255, 256,
     [](ChipSnapshot& s, std::int64_t v) { s.commonRam[72] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.commonRam[72]; }, SnapshotError::BadValue,
     "section MEMS: common RAM cell 72 holds 256"},
    {"a common RAM cell past RK7030's 73", "RK7030", 0, 1,
     [](ChipSnapshot& s, std::int64_t v) { s.commonRam[73] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.commonRam[73]; }, SnapshotError::BadValue,
     "common RAM cell 73 holds 1, a cell RK7030 does not have"},
    {"a banked RAM cell", "RK7030", 255, 256,
     [](ChipSnapshot& s, std::int64_t v) { s.bankedRam[5] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.bankedRam[5]; }, SnapshotError::BadValue,
     "banked RAM cell 5 holds 256"},
    {"a stack cell of RK7030", "RK7030", 0x100, 0x101,
     [](ChipSnapshot& s, std::int64_t v) { s.bankedRam[kStackCell] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.bankedRam[kStackCell]; }, SnapshotError::BadValue,
     "banked RAM cell 1921 holds 257, its cells hold 0..256"},
    {"a stack cell of RK7040", "RK7040", 0x200, 0x201,
     [](ChipSnapshot& s, std::int64_t v) { s.bankedRam[kStackCell] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.bankedRam[kStackCell]; }, SnapshotError::BadValue,
     "banked RAM cell 1921 holds 513, its cells hold 0..512"},
    {"an LCD cell", "RK7030", 255, 256, [](ChipSnapshot& s, std::int64_t v) { s.lcd[7] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.lcd.ReadCell(0, 7); }, SnapshotError::BadValue,
     "section MEMS: LCD cell out of range"},
    {"an LCD cell at -2^31", "RK7030", 0, INT32_MIN,
     [](ChipSnapshot& s, std::int64_t v) { s.lcd[7] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.lcd.ReadCell(0, 7); }, SnapshotError::BadValue,
     "LCD cell out of range"},
    {"timer 0's counter: reload 0xFFFF, prescale 64", "RK7030", 4194304, 4194305,
     [](ChipSnapshot& s, std::int64_t v) { s.timers[0].counter = static_cast<std::uint32_t>(v); },
     [](const CCpu& c) -> std::int64_t { return c.timers[0].counter; }, SnapshotError::BadValue,
     "section UNIT: timer 0 counter 4194305 above its longest period 4194304"},
    {"timer 1's counter: reload 0xFF, prescale 256", "RK7030", 65536, 65537,
     [](ChipSnapshot& s, std::int64_t v) { s.timers[1].counter = static_cast<std::uint32_t>(v); },
     [](const CCpu& c) -> std::int64_t { return c.timers[1].counter; }, SnapshotError::BadValue,
     "timer 1 counter 65537"},
    {"timer 2's counter: reload 0xFF, prescale 8", "RK7030", 2048, 2049,
     [](ChipSnapshot& s, std::int64_t v) { s.timers[2].counter = static_cast<std::uint32_t>(v); },
     [](const CCpu& c) -> std::int64_t { return c.timers[2].counter; }, SnapshotError::BadValue,
     "timer 2 counter 2049"},
    {"the repeat start on a 16-bit program counter", "RK7030", 0xFFFF, 0x10000,
     [](ChipSnapshot& s, std::int64_t v) { s.repeatStart = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.repeatStart; }, SnapshotError::BadValue,
     "section EXEC: repeat start 65536 outside the program counter's 0..0xFFFF"},
    {"the repeat start on a 17-bit program counter", "RK7040", 0x1FFFF, 0x20000,
     [](ChipSnapshot& s, std::int64_t v) { s.repeatStart = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.repeatStart; }, SnapshotError::BadValue,
     "0..0x1FFFF"},
    {"the subtraction's second operand, 256 - 0", "RK7030", 256, 257,
     [](ChipSnapshot& s, std::int64_t v) { s.alu[1] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.alu.operandB; }, SnapshotError::BadValue,
     "section EXEC: arithmetic unit out of range"},
    {"the arithmetic unit's result", "RK7030", 255, 256,
     [](ChipSnapshot& s, std::int64_t v) { s.alu[3] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.alu.result; }, SnapshotError::BadValue,
     "arithmetic unit"},
    {"the arithmetic unit's carry", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) { s.alu[4] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.alu.carry; }, SnapshotError::BadValue,
     "arithmetic unit"},
    {"the data breakpoint flag", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) { s.dataBreakHit = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.dataBreakHit; }, SnapshotError::BadValue,
     "data breakpoint flag"},
    {"a port latch", "RK7030", 255, 256,
     [](ChipSnapshot& s, std::int64_t v) { s.portLatch[2] = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.portLatch[2]; }, SnapshotError::BadValue,
     "section REGS: port latch out of range"},
    {"the key matrix's internal access", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) { s.internalAccess = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.sfr.internalAccess; }, SnapshotError::BadValue,
     "internal access flag"},
    {"a held key's level", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) {
         s.holdKeys = {{16, 3, I32(v)}};
     },
     [](const CCpu& c) -> std::int64_t { return c.sfr.Holds().at(0).value; },
     SnapshotError::BadValue, "held key level"},
    {"the hold mode", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) { s.keys.holdMode = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.keyStatus.HoldMode(); }, SnapshotError::BadValue,
     "section KEYS: hold mode out of range"},
    {"the flash's power line", "RK7030", 1, 2,
     [](ChipSnapshot& s, std::int64_t v) { s.flash.power = I32(v); },
     [](const CCpu& c) -> std::int64_t { return c.flash.power; }, SnapshotError::BadValue,
     "section FLSH: flash state out of range"},
};

TEST(SnapshotLimits, ACellAtItsWidthLoadsAndOnePastItIsRefused) {
    for (const CellCase& c : kCells) {
        SCOPED_TRACE(c.what);
        LoadTargets chip(c.model);
        chip.ExpectRefused(Rewritten(chip.good, [&](ChipSnapshot& s) { c.set(s, c.refused); }),
                           c.error, c.message);

        const SnapshotProblem problem = LoadSnapshot(
            *chip.target, Rewritten(chip.good, [&](ChipSnapshot& s) { c.set(s, c.accepted); }));
        ASSERT_FALSE(problem) << problem.message;
        EXPECT_EQ(c.loaded(chip.target->Cpu()), c.accepted);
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
