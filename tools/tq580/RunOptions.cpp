/*
 * Parses the arguments of "tq580 run" into RunOptions and returns the first problem as one line,
 * or empty. ParseRunOptions walks the arguments once. Flags set booleans, a bare word becomes the
 * image, and each valued option goes to SetValuedOption, which also records in Given the options
 * actually stated. --key and --keys are only collected during the walk and resolved afterwards, so
 * --hold and --gap apply wherever they stand on the line. CheckCombinations finally rejects
 * settings that are valid alone but not together, such as --trace with --paced.
 */
#include "RunOptions.h"

#include "ModelName.h"
#include "engine/CEmuEngine.h"
#include "keypad/Keypad.h"
#include "model/ChipModels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace tq580::tool {

// The ranges stated here repeat those checked in SetValuedOption and CheckCombinations, so a
// change to one must be made in the other as well.
const char kRunHelp[] =
    "usage: tq580 run IMAGE [options]\n"
    "Runs a firmware image on the chip without a window, on a deterministic schedule unless\n"
    "--paced, and reports the end state.\n"
    "\n"
    "  --raw                 IMAGE is raw little-endian words (default: scrambled with the\n"
    "                        build's key)\n"
    "  --model NAME          chip model (default RK7030)\n"
    "  --family N            core family, 3 (default) or 1\n"
    "  --banks N             RAM banks: 1..255 for family 3, 2..256 for family 1 (default 16)\n"
    "  --lcd-banks N         LCD banks, 1..8 (default 1)\n"
    "  --max-passes N        end after pass N (default 10000000; 0 dumps the reset state)\n"
    "  --service-every K     service the peripherals on every K-th check instead of the\n"
    "                        chip's own schedule (one service per 30 us of chip time: 3125\n"
    "                        services every 396006 passes, 126.72192 passes each)\n"
    "  --key K@P[+H]         press key index K (0..31, below) before pass P, release it before\n"
    "                        pass P+H (H defaults to --hold); repeatable\n"
    "  --keys \"TEXT\"         press the keys named by the captions in TEXT one after another:\n"
    "                        the first before pass 1+gap, each held --hold passes, --gap passes\n"
    "                        between them\n"
    "  --hold N              passes a key is held (default 200000, about 50 ms)\n"
    "  --gap N               passes between the keys of --keys (default 200000)\n"
    "  --paced               run the real worker thread in real time for --seconds instead;\n"
    "                        pass numbers become times at 4224064 passes a second\n"
    "  --speed F             speed of a --paced run: 1 (default), 2, 4, 8 times real time,\n"
    "                        or unlimited (no key events then)\n"
    "  --seconds S           length of a --paced run in real time (default 1)\n"
    "  --dump-json PATH|-    write the end state as JSON (to standard output with -)\n"
    "  --trace PATH|-        write one line per executed instruction (to standard output with\n"
    "                        -, before the dump and the display)\n"
    "  --lcd-text            print the display as text after the run\n"
    "  --load-state PATH     before the run, put the chip saved in PATH (by --save-state) into\n"
    "                        the engine; the same model, family, banks and image are needed.\n"
    "                        Passes, keys and --max-passes count from the load; the\n"
    "                        peripheral schedule is the snapshot's (no --service-every)\n"
    "  --save-state PATH     after the run, save the whole chip to PATH\n"
    "  --record PATH         record the display as an animated GIF: it is drawn every 10 ms\n"
    "                        of chip time (42240.64 passes), a frame for each change, shown\n"
    "                        as long as it stood; the last frame is the end state. Plays in a\n"
    "                        loop. Deterministic schedule only\n"
    "\n"
    "Key captions: left right del M+ M- MR MC = ( ) sqrt X^2 /R 7 8 9 % CE 4 5 6 x / 1 2 3\n"
    "+ - 0 . (-) on (index 0..31 in this order; letter case may differ).\n"
    "\n"
    "Deterministic schedule: a pass is one turn of the worker loop (the pending key release, the\n"
    "pressed keys, one instruction or idle tick); passes count from 1. The peripherals follow\n"
    "the chip's own schedule (or --service-every). HALT's pause is not slept; a halted chip's\n"
    "idle passes are taken at once up to the next key event, with the same end state. A key press "
    "wakes the chip, and is not pressed when the chip is stopped (its\n"
    "release is then dropped); \"on\" restarts the engine and reloads the image. When the chip\n"
    "is stopped with no wake pending, the run jumps to the next key press within --max-passes,\n"
    "or ends.\n"
    "\n"
    "The run ends with \"end\": \"passes\" (--max-passes reached), \"stopped\" (stopped with no\n"
    "key press ahead; passes is the blocked pass), \"invalid\" (an invalid instruction; that\n"
    "pass counts), \"noexec\" (a model without an executor, at its first pass) or \"time\" (a\n"
    "--paced run; its passes are those the worker ran or skipped).\n"
    "\n"
    "Dump (--dump-json), one JSON object, keys in this order, integers only:\n"
    "  model, family, passes, end, pc, sp, acc, runState, cyclePhase, instrCycles,\n"
    "  repeatCount, repeatStart, totalCycles (unsigned 32-bit),\n"
    "  regs        every cell of the register array, in index order\n"
    "  windowRegs  the 27 cells of the register window on model RK7040, else []\n"
    "  commonRam   every common RAM cell\n"
    "  bankedRam   [bank, offset, value] for every non-zero banked RAM cell, ascending\n"
    "  lcdRam      [bank, address, value] for every non-zero LCD RAM cell, ascending\n"
    "  timers      {\"counter\", \"overflow\"} of timers 0, 1 and 2\n"
    "Cells are dumped as stored (the upper cell of a stack entry may exceed 255).\n"
    "\n"
    "Trace lines: pass, address, words, instruction, then ACC, STATUS and SP after it and the\n"
    "other registers whose value changed in that pass (NAME=value, hex; the key scan and the\n"
    "key matrix write in a pass too). The address is where the pass began: an interrupt\n"
    "entered in that pass runs its vector's instruction instead.\n"
    "\n"
    "Standard output gets, in this order, the trace (--trace -), the dump (--dump-json -) and\n"
    "the display (--lcd-text); with none of them, one line saying how the run ended. The exit\n"
    "status is 0 whenever the run took place, whatever its end.\n";

namespace {

// Pass numbers and counts stay far below overflow when added.
constexpr std::uint64_t kMaxCount = std::uint64_t{1} << 48;

// Accepts only a whole decimal number within [low, high]. from_chars takes no sign or leading
// space for an unsigned type, stop != end rejects trailing text such as "12x", and a value beyond
// uint64 fails as out of range.
std::optional<std::uint64_t> ParseCount(std::string_view text, std::uint64_t low,
                                        std::uint64_t high) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// What --key and --keys asked for, resolved once --hold and --gap are known.
struct KeyRequest {
    // True for --keys text; false for a single K@P[+H].
    bool script = false;
    std::string text;
};

// Splits at the last '@': the index comes before it, and the pass and an optional "+hold" after
// it. "12@500+30" presses key 12 before pass 500 and releases it before pass 530. "12@500" uses
// defaultHold.
std::string ResolveKey(std::string_view keyText, std::uint64_t defaultHold, RunOptions& options) {
    const std::size_t at = keyText.rfind('@');
    if (at == std::string_view::npos) {
        return "--key takes K@P+H, not " + Quoted(keyText);
    }
    KeyPress press;
    // An index only: captions such as "1" would read as indices (captions go in --keys).
    const std::optional<std::uint64_t> key = ParseCount(keyText.substr(0, at), 0, kKeyCount - 1);
    if (!key) {
        return "--key " + Quoted(keyText) +
               ": the key must be an index 0..31 (captions go in --keys)";
    }
    press.key = static_cast<int>(*key);
    const std::string_view timing = keyText.substr(at + 1);
    const std::size_t plus = timing.find('+');
    // Without a '+', substr(0, npos) is the whole timing. Pass 0 is refused because passes count
    // from 1.
    const std::optional<std::uint64_t> pass = ParseCount(timing.substr(0, plus), 1, kMaxCount);
    if (!pass) {
        return "--key " + Quoted(keyText) + ": the pass must be a number 1.." +
               std::to_string(kMaxCount);
    }
    press.pass = *pass;
    press.hold = defaultHold;
    if (plus != std::string_view::npos) {
        // A hold of 0 is allowed, which schedules the release before the same pass as the press.
        const std::optional<std::uint64_t> hold = ParseCount(timing.substr(plus + 1), 0, kMaxCount);
        if (!hold) {
            return "--key " + Quoted(keyText) + ": the hold must be a number 0.." +
                   std::to_string(kMaxCount);
        }
        press.hold = *hold;
    }
    // Presses are appended in command-line order, which ScheduleKeyEvents keeps among events
    // before the same pass.
    options.presses.push_back(press);
    return {};
}

// Each whitespace-separated word names one key. With --hold 200000 and --gap 200000, the presses
// fall before passes 200001, 600001, 1000001 and so on.
std::string ResolveScript(const std::string& text, RunOptions& options) {
    std::istringstream words(text);
    std::uint64_t pass = 1 + options.gap;
    bool any = false;
    // Extraction skips any run of whitespace, so extra spaces never produce empty captions.
    for (std::string caption; words >> caption;) {
        const std::optional<int> key = KeyByCaption(caption);
        if (!key) {
            return "unknown key " + Quoted(caption) +
                   " in --keys (keys: " + std::string(KeyCaptionList()) + ")";
        }
        options.presses.push_back({*key, pass, options.hold});
        pass += options.hold + options.gap;
        any = true;
    }
    // Text of only spaces is refused rather than meaning no keys.
    if (!any) {
        return "--keys names no key";
    }
    return {};
}

// Records which options appeared on the line, since a default value cannot tell an explicit
// setting from none.
struct Given {
    bool seconds = false;
    bool speed = false;
    bool maxPasses = false;
    bool serviceEvery = false;
};

// Runs after every argument has been read, so the order of options on the line does not matter
// here.
std::string CheckCombinations(const RunOptions& options, const Given& given) {
    if (options.image.empty()) {
        return "no image given";
    }
    const bool family1 = options.family == kFamily1;
    // --banks 256 passes for family 1 but not for family 3; --banks 1 passes for family 3 but not
    // for family 1.
    if (options.banks < (family1 ? 2 : 1) || options.banks > (family1 ? 256 : 255)) {
        return std::string("--banks must be ") + (family1 ? "2..256" : "1..255") + " for family " +
               std::to_string(options.family);
    }
    if (given.serviceEvery && !options.loadState.empty()) {
        return "--service-every does not combine with --load-state: the snapshot holds the "
               "peripheral schedule";
    }
    if (options.paced) {
        if (!options.trace.empty()) {
            return "--trace needs the deterministic schedule, not --paced";
        }
        // A paced run's display could only be looked at on the host's clock: the frames would
        // follow the host's speed, not the chip's.
        if (!options.record.empty()) {
            return "--record needs the deterministic schedule, not --paced";
        }
        if (!options.loadState.empty() || !options.saveState.empty()) {
            return std::string(options.loadState.empty() ? "--save-state" : "--load-state") +
                   " needs the deterministic schedule, not --paced";
        }
        // Only one option is named, and --max-passes is checked before --service-every.
        if (given.maxPasses || given.serviceEvery) {
            return std::string(given.maxPasses ? "--max-passes" : "--service-every") +
                   " belongs to the deterministic schedule, not to --paced";
        }
        // Presses given at unlimited speed are refused rather than silently dropped.
        if (options.speed == CEmuEngine::kUnlimited && !options.presses.empty()) {
            return "keys of a --paced run need a speed of 1, 2, 4 or 8, not unlimited";
        }
    } else if (given.seconds || given.speed) {
        return std::string(given.seconds ? "--seconds" : "--speed") + " needs --paced";
    }
    return {};
}

// Options that consume the next argument. Any other argument starting with '-' is reported as
// unknown, even if SetValuedOption has a branch for it.
constexpr std::string_view kValuedOptions[] = {
    "--model",     "--family", "--banks",      "--lcd-banks",  "--max-passes", "--service-every",
    "--key",       "--keys",   "--hold",       "--gap",        "--seconds",    "--speed",
    "--dump-json", "--trace",  "--load-state", "--save-state", "--record"};

// One file for each file option: a second would silently take the first one's place.
std::string SetFileOption(std::string_view arg, std::string_view value, std::string& file) {
    // An empty string means not yet given, so "--trace a --trace b" fails and names both files.
    if (!file.empty()) {
        return std::string(arg) + " given twice (" + Quoted(file) + " and " + Quoted(value) +
               "): it takes one file";
    }
    file = value;
    return {};
}

// Sets one of kValuedOptions. Returns the problem, or empty.
std::string SetValuedOption(std::string_view arg, std::string_view value, RunOptions& options,
                            Given& given, std::vector<KeyRequest>& keys) {
    // Builds messages such as "--lcd-banks takes a number of LCD banks 1..8, not '9'".
    const auto bad = [&](std::string_view range) {
        return std::string(arg) + " takes " + std::string(range) + ", not " + Quoted(value);
    };
    const std::string passes = "a number of passes 0.." + std::to_string(kMaxCount);
    if (arg == "--model") {
        return ParseModelName(value, options.model);
    } else if (arg == "--family") {
        // The range admits values between the two families, which the comparison with kFamily1 and
        // kFamily3 then rejects.
        const std::optional<std::uint64_t> n = ParseCount(value, 1, 3);
        if (!n || (*n != kFamily1 && *n != kFamily3)) {
            return bad("1 or 3");
        }
        options.family = static_cast<int>(*n);
    } else if (arg == "--banks") {
        // Only the widest range is checked here. The family-specific range waits for
        // CheckCombinations, because --family may come later on the line.
        const std::optional<std::uint64_t> n = ParseCount(value, 1, 256);
        if (!n) {
            return bad("a number of RAM banks 1..256");
        }
        options.banks = static_cast<int>(*n);
    } else if (arg == "--lcd-banks") {
        const std::optional<std::uint64_t> n = ParseCount(value, 1, 8);
        if (!n) {
            return bad("a number of LCD banks 1..8");
        }
        options.lcdBanks = static_cast<int>(*n);
    } else if (arg == "--max-passes") {
        const std::optional<std::uint64_t> n = ParseCount(value, 0, kMaxCount);
        if (!n) {
            return bad(passes);
        }
        options.maxPasses = *n;
        given.maxPasses = true;
    } else if (arg == "--service-every") {
        // The upper bound fits uint32_t, so the cast below keeps the value.
        const std::optional<std::uint64_t> n = ParseCount(value, 1, 0xFFFFFFFF);
        if (!n) {
            return bad("a number 1..4294967295");
        }
        options.serviceEvery = static_cast<std::uint32_t>(*n);
        given.serviceEvery = true;
    } else if (arg == "--hold" || arg == "--gap") {
        const std::optional<std::uint64_t> n = ParseCount(value, 0, kMaxCount);
        if (!n) {
            return bad(passes);
        }
        (arg == "--hold" ? options.hold : options.gap) = *n;
    } else if (arg == "--seconds") {
        double seconds = 0;
        const char* end = value.data() + value.size();
        // from_chars also parses "inf" and "nan", which isfinite rejects. "0.5" is kept, while "0"
        // and "86401" are refused.
        const auto [stop, error] = std::from_chars(value.data(), end, seconds);
        if (value.empty() || error != std::errc() || stop != end || !std::isfinite(seconds) ||
            seconds <= 0 || seconds > 86400) {
            return bad("a number of seconds above 0, at most 86400");
        }
        options.seconds = seconds;
        given.seconds = true;
    } else if (arg == "--speed") {
        if (value == "unlimited") {
            options.speed = CEmuEngine::kUnlimited;
        } else {
            const std::optional<std::uint64_t> n = ParseCount(value, 1, 8);
            // n & (n - 1) is zero only for powers of two, so 1, 2, 4 and 8 pass. 3 gives 3 & 2 = 2
            // and is refused.
            if (!n || (*n & (*n - 1)) != 0) {
                return bad("1, 2, 4, 8 or unlimited");
            }
            options.speed = static_cast<int>(*n);
        }
        given.speed = true;
    } else if (arg == "--key" || arg == "--keys") {
        // Stored unparsed, and resolved after the loop once --hold and --gap are final.
        keys.push_back({arg == "--keys", std::string(value)});
    } else if (arg == "--dump-json") {
        return SetFileOption(arg, value, options.dumpJson);
    } else if (arg == "--trace") {
        return SetFileOption(arg, value, options.trace);
    } else if (arg == "--record") {
        // The GIF is written as bytes to a PendingFile rather than to standard output, so --record
        // needs a real file name.
        if (value.empty() || value == "-") {
            return bad("a file name");
        }
        return SetFileOption(arg, value, options.record);
    } else if (arg == "--load-state" || arg == "--save-state") {
        if (value.empty()) {
            return bad("a file name");
        }
        return SetFileOption(arg, value,
                             arg == "--load-state" ? options.loadState : options.saveState);
    }
    return {};
}

} // namespace

std::string ParseRunOptions(Arguments args, RunOptions& options) {
    std::vector<KeyRequest> keys;
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Returns before the remaining arguments are read, so problems after --help go unreported
        // and CheckCombinations is skipped. A problem before --help has already returned.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return {};
        }
        if (arg == "--raw" || arg == "--paced" || arg == "--lcd-text") {
            (arg == "--raw"     ? options.raw
             : arg == "--paced" ? options.paced
                                : options.lcdText) = true;
            continue;
        }
        // A lone "-" starts with '-', so it is looked up as an option and reported as unknown.
        if (!arg.starts_with("-")) {
            if (!options.image.empty()) {
                return "more than one image (" + Quoted(options.image) + ", " + Quoted(arg) + ")";
            }
            options.image = arg;
            continue;
        }
        if (std::find(std::begin(kValuedOptions), std::end(kValuedOptions), arg) ==
            std::end(kValuedOptions)) {
            return "unknown option " + Quoted(arg);
        }
        // The value may itself start with '-', as "--trace -" needs.
        if (i + 1 >= args.size()) {
            return "option " + Quoted(arg) + " needs a value";
        }
        // args[++i] consumes the value, so the loop goes on after it.
        if (std::string problem = SetValuedOption(arg, args[++i], options, given, keys);
            !problem.empty()) {
            return problem;
        }
    }
    // Counts the --keys occurrences; any number of --key is allowed.
    int scripts = 0;
    for (const KeyRequest& k : keys) {
        scripts += k.script ? 1 : 0;
    }
    if (scripts > 1) {
        // One script keeps its timing plain: its presses follow each other from pass 1 + gap.
        return "--keys given twice; put every key in one script";
    }
    // Keys resolve in command-line order with the final --hold and --gap, so "--key 3@10 --hold 5"
    // holds key 3 for 5 passes.
    for (const KeyRequest& k : keys) {
        const std::string problem =
            k.script ? ResolveScript(k.text, options) : ResolveKey(k.text, options.hold, options);
        if (!problem.empty()) {
            return problem;
        }
    }
    // Runs only when parsing and key resolution succeeded, so it sees the options in their final
    // form.
    return CheckCombinations(options, given);
}

} // namespace tq580::tool
