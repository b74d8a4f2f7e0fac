// tq580 run IMAGE [options]: runs firmware without a window and reports the end state as a
// JSON dump, an instruction trace and the display as text, and records the display as an
// animated GIF. `tq580 run --help` lists it all.

#include "Commands.h"
#include "DistinctFiles.h"
#include "FileProblems.h"
#include "PendingFile.h"
#include "RunOptions.h"
#include "Runs.h"
#include "StandardOutput.h"
#include "StateFile.h"
#include "display/DisplayText.h"
#include "engine/Snapshot.h"
#include "formats/FirmwareImage.h"
#include "recording/DisplayRecorder.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tq580::tool {
namespace {

// Reads the LCD buffer from word 0, keeps the lit segments, decodes them into characters and
// formats those as text.
std::string DisplayAsText(const CEmuEngine& engine) {
    std::array<std::uint32_t, CEmuEngine::kLcdBufferWords> readout{};
    engine.ReadLcd(0, readout);
    return FormatDisplayText(DecodeDisplay(LitSegments(readout)));
}

// Standard output for "-", else the pending file at `path`. Returns the problem, or empty.
std::string OpenOutput(const std::string& path, std::optional<PendingFile>& file,
                       std::ostream*& stream) {
    // With "-", `file` stays empty and only the stream is set, so nothing for standard output is
    // ever committed.
    if (path == "-") {
        stream = &StandardOutputStream();
        return {};
    }
    // The PendingFile lives in the caller's optional, so the returned stream stays valid after
    // this function returns.
    file.emplace(path);
    stream = &file->Stream();
    return file->Open();
}

} // namespace

// The command runs in a fixed order: parse the options, reject paths shared by inputs and outputs,
// read the image, open every output, run, write the dump, the state and the GIF, close all files,
// print to standard output, and commit last. Any failure returns through Failure before a commit,
// and the PendingFile destructors then discard their temporary files.
int RunCommand(Arguments args) {
    RunOptions options;
    if (std::string problem = ParseRunOptions(args, options); !problem.empty()) {
        return UsageError("run", problem + " (tq580 run --help lists the options)");
    }
    if (options.help) {
        StandardOutput().Write(std::string_view(kRunHelp));
        return 0;
    }
    std::vector<NamedFile> outputs;
    for (const auto& [role, path] :
         {std::pair{"--trace", &options.trace}, std::pair{"--dump-json", &options.dumpJson},
          std::pair{"--save-state", &options.saveState}, std::pair{"--record", &options.record}}) {
        // "-" is standard output rather than a file, so it can never clash with an input.
        if (!path->empty() && *path != "-") {
            outputs.push_back({role, *path});
        }
    }
    std::vector<NamedFile> inputs = {{"the image", options.image}};
    if (!options.loadState.empty()) {
        inputs.push_back({"--load-state", options.loadState});
    }
    // The check runs before anything is read or opened, so a clash writes nothing.
    if (std::string problem = FindSharedFile(inputs, outputs); !problem.empty()) {
        return UsageError("run", problem + ", nothing written");
    }
    ImageFileContents image = ReadImageContents(options.image, !options.raw);
    if (std::string problem = ImageReadProblem(options.image, image); !problem.empty()) {
        return Failure("run", problem);
    }

    // Output files are opened before the run, so that a bad path fails at once rather than
    // after a long run.
    std::optional<PendingFile> traceFile;
    // Stays null without --trace, which leaves the trace optional empty below.
    std::ostream* traceStream = nullptr;
    if (!options.trace.empty()) {
        if (std::string problem = OpenOutput(options.trace, traceFile, traceStream);
            !problem.empty()) {
            return Failure("run", problem);
        }
    }
    std::optional<PendingFile> dumpFile;
    std::ostream* dumpStream = nullptr;
    if (!options.dumpJson.empty()) {
        if (std::string problem = OpenOutput(options.dumpJson, dumpFile, dumpStream);
            !problem.empty()) {
            return Failure("run", problem);
        }
    }

    // The state and the GIF are written as whole byte blocks after the run, so they need a
    // PendingFile but no stream.
    std::optional<PendingFile> stateFile;
    if (!options.saveState.empty()) {
        stateFile.emplace(options.saveState);
        if (std::string problem = stateFile->Open(); !problem.empty()) {
            return Failure("run", problem);
        }
    }

    std::optional<PendingFile> recordFile;
    if (!options.record.empty()) {
        recordFile.emplace(options.record);
        if (std::string problem = recordFile->Open(); !problem.empty()) {
            return Failure("run", problem);
        }
    }

    // The loaded state replaces the chip just built, so loading must come after construction and
    // before the run.
    RunnerChip chip(options, std::move(image.words));
    if (!options.loadState.empty()) {
        if (std::string problem = LoadStateFile(options.loadState, chip.Engine());
            !problem.empty()) {
            return Failure("run", problem);
        }
    }
    // Trace and sampler are passed on as null when not requested. The paced run takes neither.
    std::optional<InstructionTrace> trace;
    if (traceStream != nullptr) {
        trace.emplace(*traceStream);
    }
    DisplayRecorder recorder;
    std::optional<DisplaySampler> sampler;
    if (recordFile) {
        sampler.emplace(chip.Engine(), recorder);
    }
    const RunOutcome outcome = options.paced
                                   ? RunPaced(chip, options)
                                   : RunDeterministic(chip, options, trace ? &*trace : nullptr,
                                                      sampler ? &*sampler : nullptr);

    if (dumpStream != nullptr) {
        *dumpStream << FormatStateDump(chip.Engine(), outcome);
    }
    if (stateFile) {
        if (std::string problem = stateFile->Write(SaveSnapshot(chip.Engine())); !problem.empty()) {
            return Failure("run", problem);
        }
    }
    if (sampler) {
        // The final pass count lets the sampler close the last frame, which shows the end state.
        sampler->Finish(outcome.passes);
        const std::vector<std::uint8_t> gif = recorder.Finish();
        // An empty result is taken as the encoder's failure.
        if (gif.empty()) {
            return Failure("run", "cannot write '" + options.record + "': the GIF encoder failed");
        }
        if (std::string problem = recordFile->Write(gif); !problem.empty()) {
            return Failure("run", problem);
        }
    }
    // A file that could not be written ends the command before the summary says all went well.
    PendingFile* const files[] = {
        traceFile ? &*traceFile : nullptr, dumpFile ? &*dumpFile : nullptr,
        stateFile ? &*stateFile : nullptr, recordFile ? &*recordFile : nullptr};
    // Options not given appear as null entries, which CloseAll and CommitAll skip.
    if (std::string problem = CloseAll({files[0], files[1], files[2], files[3]});
        !problem.empty()) {
        return Failure("run", problem);
    }
    if (options.lcdText) {
        StandardOutputStream() << DisplayAsText(chip.Engine());
    }
    // The summary line is printed only when nothing else goes to standard output, for example with
    // --trace to a file and no --lcd-text.
    if (options.trace != "-" && options.dumpJson != "-" && !options.lcdText) {
        char pc[16];
        // The PC is printed as six upper-case hex digits after 0x, for example 0x0001A4.
        std::snprintf(pc, sizeof pc, "0x%06X", static_cast<unsigned>(chip.Engine().Chip().GetPC()));
        StandardOutputStream() << "end \"" << outcome.end << "\" at pass " << outcome.passes
                               << ", pc " << pc << "\n";
    }
    // Standard output first: when it fails, no output file is put in place either.
    if (std::string problem = FlushStandardOutput(); !problem.empty()) {
        return Failure("run", problem);
    }
    if (std::string problem = CommitAll({files[0], files[1], files[2], files[3]});
        !problem.empty()) {
        return Failure("run", problem);
    }
    // The exit status is 0 whatever outcome.end says, as long as every output was written.
    return 0;
}

} // namespace tq580::tool
