// tq580 run IMAGE [options]: runs firmware without a window and reports the end state as a
// JSON dump, an instruction trace and the display as text. `tq580 run --help` lists it all.

#include "Commands.h"
#include "PendingFile.h"
#include "RunOptions.h"
#include "Runs.h"
#include "display/DisplayText.h"
#include "engine/FirmwareImage.h"

#include <array>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

namespace tq580::tool {
namespace {

std::string DisplayAsText(const CEmuEngine& engine) {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout{};
    engine.ReadLcd(0, readout);
    return FormatDisplayText(DecodeDisplay(LitSegments(readout)));
}

// Standard output for "-", else the pending file at `path`; null when it cannot be created.
std::ostream* OpenOutput(const std::string& path, std::optional<PendingFile>& file) {
    if (path == "-") {
        return &std::cout;
    }
    file.emplace(path);
    return file->OpenStream();
}

bool WriteStdout(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0;
}

} // namespace

int RunCommand(Arguments args) {
    RunOptions options;
    if (std::string problem = ParseRunOptions(args, options); !problem.empty()) {
        return UsageError("run", problem + " (tq580 run --help lists the options)");
    }
    if (options.help) {
        return WriteStdout(kRunHelp) ? 0 : Failure("run", "cannot write the output");
    }
    std::optional<std::vector<std::uint16_t>> image = ReadImageFile(options.image, !options.raw);
    if (!image) {
        return Failure("run", "cannot read image '" + options.image + "'");
    }

    // Output files are opened before the run, so that a bad path fails at once rather than
    // after a long run.
    std::optional<PendingFile> traceFile;
    std::ostream* traceStream = nullptr;
    if (!options.trace.empty() && (traceStream = OpenOutput(options.trace, traceFile)) == nullptr) {
        return Failure("run", "cannot write '" + options.trace + "'");
    }
    std::optional<PendingFile> dumpFile;
    std::ostream* dumpStream = nullptr;
    if (!options.dumpJson.empty() &&
        (dumpStream = OpenOutput(options.dumpJson, dumpFile)) == nullptr) {
        return Failure("run", "cannot write '" + options.dumpJson + "'");
    }

    RunnerChip chip(options, std::move(*image));
    std::optional<InstructionTrace> trace;
    if (traceStream != nullptr) {
        trace.emplace(*traceStream);
    }
    const RunOutcome outcome = options.paced
                                   ? RunPaced(chip, options)
                                   : RunDeterministic(chip, options, trace ? &*trace : nullptr);

    if (traceFile) {
        if (std::string problem = traceFile->Commit(); !problem.empty()) {
            return Failure("run", problem);
        }
    } else if (traceStream != nullptr && !std::cout.flush()) {
        return Failure("run", "cannot write the trace");
    }
    std::string out;
    if (dumpStream != nullptr) {
        const std::string dump = FormatStateDump(chip.Engine(), outcome);
        if (dumpFile) {
            *dumpStream << dump;
            if (std::string problem = dumpFile->Commit(); !problem.empty()) {
                return Failure("run", problem);
            }
        } else {
            out += dump;
        }
    }
    if (options.lcdText) {
        out += DisplayAsText(chip.Engine());
    }
    if (out.empty() && options.trace != "-") {
        char pc[16];
        std::snprintf(pc, sizeof pc, "0x%06X", static_cast<unsigned>(chip.Cpu().GetPC()));
        out = "end \"" + outcome.end + "\" at pass " + std::to_string(outcome.passes) + ", pc " +
              pc + "\n";
    }
    return WriteStdout(out) ? 0 : Failure("run", "cannot write the output");
}

} // namespace tq580::tool
