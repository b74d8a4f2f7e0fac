// The options of `tq580 run`, parsed and checked before anything runs.
#pragma once

#include "Commands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tq580::tool {

// One key press of the schedule: key index 0..31, pressed before pass `pass` and released
// before pass `pass + hold`.
struct KeyPress {
    int key = 0;
    std::uint64_t pass = 1;
    std::uint64_t hold = 0;
};

struct RunOptions {
    std::string image;
    bool raw = false;
    std::string model = "RK7030";
    int family = 3;
    int banks = 16;
    int lcdBanks = 1;
    std::uint64_t maxPasses = 10'000'000;
    // 0: the engine's own schedule (one service per 30 µs of chip time); K: every K-th check.
    std::uint32_t serviceEvery = 0;
    bool paced = false;
    int speed = 1; // of a --paced run: 1, 2, 4, 8, or 0 for unlimited
    double seconds = 1.0;
    std::uint64_t hold = 200'000; // about 50 ms of the main clock, as the front panel holds
    std::uint64_t gap = 200'000;
    // Presses in command-line order: every --key, and the --keys script where it was given.
    std::vector<KeyPress> presses;
    std::string dumpJson; // a path, "-" for standard output, or empty
    std::string trace;
    // Chip snapshots: loaded after the image load and reset, saved after the run.
    std::string loadState;
    std::string saveState;
    // An animated GIF of the display, one frame per change at the 10 ms refresh.
    std::string record;
    bool lcdText = false;
    bool help = false;
};

// Fills the options or returns the problem, one line.
std::string ParseRunOptions(Arguments args, RunOptions& options);

// The text of `tq580 run --help`: the options, the schedule and the dump format.
extern const char kRunHelp[];

} // namespace tq580::tool
