// tq580 run: the state dump, the deterministic schedule, keys, endings, trace and display text,
// run as a separate process on small assembled programs.

#include "tool/TestFirmware.h"
#include "tool/ToolTestSupport.h"

#include <cstdlib>

namespace tq580 {
namespace {

using test::DumpElement;
using test::DumpField;
using test::DumpText;

class ToolRun : public test::ToolFixture {
protected:
    // Compares a dump with the checked-in one. With TQ580_UPDATE_GOLDEN set, rewrites it instead
    // (review the difference before checking it in).
    void ExpectGolden(const std::string& dump, const std::string& name) {
        const std::filesystem::path golden = std::filesystem::path(TQ580_GOLDEN_DIR) / name;
        if (std::getenv("TQ580_UPDATE_GOLDEN") != nullptr) {
            std::ofstream(golden, std::ios::binary) << dump;
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(dump, Read(golden)) << "differs from " << golden;
    }
};

TEST_F(ToolRun, DumpOfAKnownProgramEqualsTheCheckedInDump) {
    WriteFirmware("sum.sim", test::kSumAndStop);
    ToolOk("run sum.sim --dump-json sum.json");
    ExpectGolden(Read(Path("sum.json")), "sum_and_stop.json");

    // The same words unscrambled, with --raw, and the dump on standard output.
    ToolOk("scramble sum.sim sum.bin");
    EXPECT_EQ(ToolOk("run sum.bin --raw --dump-json -"), Read(Path("sum.json")));
}

TEST_F(ToolRun, KeyScriptDumpEqualsTheCheckedInDump) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    const std::string dump = ToolOk("run keys.sim --keys \"1 4 7 0\" --hold 200 --gap 300 "
                                    "--max-passes 3000 --dump-json -");
    ExpectGolden(dump, "key_digits_1470.json");
}

TEST_F(ToolRun, TwoRunsOfTheSameCommandGiveIdenticalOutput) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    WriteFirmware("sleep.sim", test::kBootAndSleep);
    for (const char* command :
         {"run keys.sim --keys \"7 1 0\" --hold 5000 --gap 7000 --service-every 50 "
          "--max-passes 40000 --dump-json - --trace -",
          "run sleep.sim --key 23@5+1000 --key 31@3000 --key 23@3005+20 --dump-json - --trace -"}) {
        SCOPED_TRACE(command);
        const std::string first = ToolOk(command);
        EXPECT_EQ(first, ToolOk(command));
        EXPECT_NE(first.find("\"model\": \"RK7030\""), std::string::npos);
    }
}

TEST_F(ToolRun, KeysChangeTheDisplayAsTheFirmwareShowsThem) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    const std::string text =
        ToolOk("run keys.sim --keys \"1 4 7 0\" --hold 200 --gap 300 --max-passes 3000 "
               "--lcd-text");
    const std::string lit = "####. ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... "
                            ".....\n";
    std::string rows;
    for (int r = 0; r < 7; ++r) {
        rows += lit;
    }
    EXPECT_EQ(text, rows + "indicators: -\ndigits: |   1470      |\n");

    // --key with the key indices of "1" (23) and "7" (13), held over several passes, gives the
    // same digits as the captions; the dump holds the "7" cells of digit 1: f|b and a.
    const std::string dump =
        ToolOk("run keys.sim --key 23@400+150 --key 13@900+150 --max-passes 1500 --dump-json - "
               "--lcd-text");
    EXPECT_NE(dump.find("digits: |   17        |"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[0, 74, 2], [0, 75, 2], [0, 76, 1]"), std::string::npos) << dump;

    // Released in the pass it was pressed, a key never reaches the firmware.
    EXPECT_NE(ToolOk("run keys.sim --key 23@400+0 --max-passes 1000 --lcd-text")
                  .find("digits: |             |"),
              std::string::npos);
}

TEST_F(ToolRun, StoppedChipJumpsToTheNextPressOrEnds) {
    WriteFirmware("sleep.sim", test::kBootAndSleep);
    // Boots count in common RAM cell 9 (0x40), wake-ups in cell 10 (0x41); P0 is register 16.
    const struct {
        const char* keys;
        long long passes;
        const char* end;
        long long boots;
        long long wakes;
        long long p0;
    } cases[] = {
        // HALT in pass 12; pass 13 would wait and nothing is ahead.
        {"", 13, "stopped", 1, 0, 0xFF},
        // Pressed while running and held: the wake signal waits for the stop, the held key
        // wakes the chip, which sleeps again in pass 16.
        {"--key 23@5+1000", 17, "stopped", 1, 1, 0xFE},
        // Released before the blocked pass 17, which still takes the release before it ends.
        {"--key 23@5+12", 17, "stopped", 1, 1, 0xFF},
        // Released before the HALT: the pending signal wakes the chip, the condition fails.
        {"--key 23@5+3", 14, "stopped", 1, 0, 0xFF},
        // Pressed while stopped: the run jumps to pass 500, the key is not pressed.
        {"--key 23@500+10", 501, "stopped", 1, 0, 0xFF},
        // The jump applies every event up to pass 2000: the release of pass 1005 is taken only
        // at pass 2001, so the wake-up test of pass 2000 still sees the first key held.
        {"--key 23@5+1000 --key 23@2000+10", 2004, "stopped", 1, 2, 0xFF},
        // "on" restarts the chip: a second boot from pass 1000, stopped again in pass 1011.
        {"--key 31@1000", 1012, "stopped", 2, 0, 0xFF},
        {"--key 31@1000 --key 31@1500", 1512, "stopped", 3, 0, 0xFF},
        // Events beyond the last pass are ignored; a jump to the last pass runs it.
        {"--key 31@1000 --max-passes 999", 13, "stopped", 1, 0, 0xFF},
        {"--key 31@1000 --max-passes 1000", 1000, "passes", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string dump = ToolOk(std::string("run sleep.sim --dump-json - ") + c.keys);
        EXPECT_EQ(DumpField(dump, "passes"), c.passes);
        EXPECT_EQ(DumpText(dump, "end"), c.end);
        EXPECT_EQ(DumpElement(dump, "commonRam", 9), c.boots);
        EXPECT_EQ(DumpElement(dump, "commonRam", 10), c.wakes);
        EXPECT_EQ(DumpElement(dump, "regs", 16), c.p0);
    }
}

TEST_F(ToolRun, RunsEndOnInvalidWordsMissingExecutorsAndThePassLimit) {
    WriteFirmware("bad.sim", test::kInvalidAfterTwo);
    const struct {
        const char* options;
        long long passes;
        const char* end;
        long long pc;
    } cases[] = {
        {"", 4, "invalid", 0x22}, // the invalid word's pass counts; the chip stays on it
        {"--model RK7030P", 1, "noexec", 0},
        {"--max-passes 2", 2, "passes", 0x21},
        {"--max-passes 0", 0, "passes", 0}, // the state after reset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string dump = ToolOk(std::string("run bad.sim --dump-json - ") + c.options);
        EXPECT_EQ(DumpField(dump, "passes"), c.passes);
        EXPECT_EQ(DumpText(dump, "end"), c.end);
        EXPECT_EQ(DumpField(dump, "pc"), c.pc);
    }
    // Without an output option the tool says how the run ended.
    EXPECT_EQ(ToolOk("run bad.sim"), "end \"invalid\" at pass 4, pc 0x000022\n");
}

TEST_F(ToolRun, DumpFollowsTheModelsRegisterLayout) {
    WriteFirmware("bad.sim", test::kInvalidAfterTwo);
    const std::string rk7040 = ToolOk("run bad.sim --model rk7040 --max-passes 0 --dump-json -");
    EXPECT_EQ(DumpText(rk7040, "model"), "RK7040");
    EXPECT_NE(rk7040.find("\"windowRegs\": [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                          "0, 0, 0, 0, 0, 0, 0, 0, 0, 0],"),
              std::string::npos);
    const std::string family1 =
        ToolOk("run bad.sim --family 1 --banks 256 --max-passes 0 --dump-json -");
    EXPECT_EQ(DumpField(family1, "family"), 1);
    EXPECT_NE(family1.find("\"windowRegs\": [],"), std::string::npos);
}

TEST_F(ToolRun, TraceShowsEachInstructionAndTheRegistersItChanged) {
    WriteFirmware("sum.sim", test::kSumAndStop);
    ToolOk("run sum.sim --max-passes 3 --trace sum.trace");
    EXPECT_EQ(Read(Path("sum.trace")),
              "         1  000000  C020       JMP   0x0020                 ACC=00 STATUS=30 SP=00\n"
              "         2  000020  4E21       LDL   0x21                   ACC=21 STATUS=30 SP=00\n"
              "         3  000021  2132       STA   LCDCON                 ACC=21 STATUS=30 SP=00"
              "  LCDCON=21\n");

    WriteFirmware("bad.sim", test::kInvalidAfterTwo);
    const std::string trace = ToolOk("run bad.sim --trace - --max-passes 10");
    EXPECT_NE(trace.find("         4  000022  0003       .dw 0x0003                   invalid "
                         "instruction: the run ends\n"),
              std::string::npos)
        << trace;
}

TEST_F(ToolRun, PacedRunPressesKeysInRealTime) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    // 100000 passes are about 24 ms: the key is held long past the firmware's polling.
    const std::string out = ToolOk("run keys.sim --paced --seconds 0.3 --keys 4 --hold 100000 "
                                   "--gap 100000 --dump-json - --lcd-text");
    EXPECT_EQ(DumpText(out, "end"), "time");
    EXPECT_NE(out.find("digits: |   4         |"), std::string::npos) << out;
}

// A paced run counts the passes its worker ran; the pacing holds them to 4,224,064 a second of
// real time (times the speed), one burst of 66001 passes a tick, however fast the host is.
TEST_F(ToolRun, PacedRunReportsItsPassesHeldToThePacedRate) {
    WriteFirmware("keys.sim", test::kKeyDigits);
    for (const int speed : {1, 2}) {
        SCOPED_TRACE(speed);
        const std::string out = ToolOk("run keys.sim --paced --seconds 0.2 --speed " +
                                       std::to_string(speed) + " --dump-json -");
        EXPECT_EQ(DumpText(out, "end"), "time");
        const long long passes = DumpField(out, "passes");
        EXPECT_GT(passes, 0);
        EXPECT_LT(passes, static_cast<long long>(0.2 * 4224064 * speed * 1.5) + 2 * 66001);
    }
}

TEST_F(ToolRun, HelpDocumentsEveryOptionAndDumpField) {
    const std::string help = ToolOk("run --help");
    for (const char* word :
         {"--raw",        "--model",         "--family",    "--banks",     "--lcd-banks",
          "--max-passes", "--service-every", "--paced",     "--seconds",   "--key K@P",
          "--keys",       "--hold",          "--gap",       "--dump-json", "--trace",
          "--lcd-text",   "--speed",         "repeatStart", "totalCycles", "windowRegs",
          "commonRam",    "bankedRam",       "lcdRam",      "timers",      "\"stopped\"",
          "\"noexec\""}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

TEST_F(ToolRun, BadInputGivesOneLineAndAFailingExit) {
    WriteFirmware("ok.sim", test::kInvalidAfterTwo);
    std::filesystem::create_directories(Path("folder"));
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"run", "no image given"},
        {"run missing.sim", "cannot read image 'missing.sim'"},
        {"run folder", "cannot read image 'folder'"},
        {"run ok.sim other.sim", "more than one image"},
        {"run ok.sim --fast", "unknown option '--fast'"},
        {"run ok.sim --model RK9999", "unknown model 'RK9999'"},
        {"run ok.sim --model", "option '--model' needs a value"},
        {"run ok.sim --family 2", "--family takes 1 or 3, not '2'"},
        {"run ok.sim --banks 0", "--banks takes a number of RAM banks"},
        {"run ok.sim --banks 256", "--banks must be 1..255 for family 3"},
        {"run ok.sim --family 1 --banks 1", "--banks must be 2..256 for family 1"},
        {"run ok.sim --lcd-banks 9", "--lcd-banks takes a number of LCD banks 1..8"},
        {"run ok.sim --record a.gif --record b.gif",
         "--record given twice ('a.gif' and 'b.gif'): it takes one file"},
        {"run ok.sim --dump-json a.json --dump-json -", "--dump-json given twice"},
        {"run ok.sim --record adir/", "cannot write 'adir/': it ends in '/', so it names a folder"},
        {"run ok.sim --max-passes 12x", "--max-passes takes a number of passes"},
        {"run ok.sim --max-passes -1", "--max-passes takes a number of passes"},
        {"run ok.sim --service-every 0", "--service-every takes a number 1..4294967295"},
        {"run ok.sim --hold 1e3", "--hold takes a number of passes"},
        {"run ok.sim --key 5", "--key takes K@P+H, not '5'"},
        {"run ok.sim --key 32@10", "the key must be an index 0..31"},
        {"run ok.sim --key 5@0", "the pass must be a number 1.."},
        {"run ok.sim --key 5@10+x", "the hold must be a number 0.."},
        {"run ok.sim --keys \"1 + frob\"", "unknown key 'frob' in --keys"},
        {"run ok.sim --keys \" \"", "--keys names no key"},
        {"run ok.sim --keys 1 --keys 2", "--keys given twice"},
        {"run ok.sim --seconds 2", "--seconds needs --paced"},
        {"run ok.sim --paced --seconds 0", "--seconds takes a number of seconds"},
        {"run ok.sim --paced --trace t.txt", "--trace needs the deterministic schedule"},
        {"run ok.sim --paced --max-passes 5", "--max-passes belongs to the deterministic"},
        {"run ok.sim --paced --speed 3", "--speed takes 1, 2, 4, 8 or unlimited, not '3'"},
        {"run ok.sim --speed 2", "--speed needs --paced"},
        {"run ok.sim --paced --speed unlimited --key 5@10", "need a speed of 1, 2, 4 or 8"},
        {"run ok.sim --dump-json nodir/d.json", "cannot write 'nodir/d.json'"},
        {"run ok.sim --trace nodir/t.txt", "cannot write 'nodir/t.txt'"},
        {"run ok.sim --paced --save-state s.snap", "--save-state needs the deterministic"},
        {"run ok.sim --paced --load-state s.snap", "--load-state needs the deterministic"},
        {"run ok.sim --load-state s.snap --service-every 5", "--service-every does not combine"},
        {"run ok.sim --load-state nofile.snap", "cannot load state 'nofile.snap': "},
        // A name that would clear the terminal and break the line is quoted as text.
        {"run ok.sim --load-state '\x1B[2Jx\ny.snap'",
         "cannot load state '\\x1B[2Jx\\x0Ay.snap': no such file"},
        {"run ok.sim --load-state ok.sim", "cannot load state 'ok.sim': not a chip snapshot"},
        {"run ok.sim --save-state nodir/s.snap", "cannot write 'nodir/s.snap'"},
        {"run ok.sim --save-state ok.sim", "ok.sim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const test::ToolResult run = Tool(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Nothing was left behind by the failed runs.
    EXPECT_FALSE(std::filesystem::exists(Path("t.txt")));
}

} // namespace
} // namespace tq580
