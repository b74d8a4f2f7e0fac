// tq580 info: loads a firmware image into the chip library and reports what the selected chip
// model sees.

#include "Commands.h"
#include "FileProblems.h"
#include "ModelName.h"
#include "StandardOutput.h"
#include "engine/CEmuEngine.h"
#include "formats/FirmwareImage.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tq580::tool {

// Reads the image, or uses built-in words when none is named, loads it into a new engine set up
// with the front-panel layout, and prints the model's facts and the first words as the chip reads
// them back; returns 0, or the result of UsageError or Failure.
int InfoCommand(Arguments args) {
    constexpr char kUsage[] = " (usage: tq580 info [IMAGE] [--raw] [--model NAME])";
    std::string image;
    std::string model = CEmuEngine::kFrontPanelModel;
    bool raw = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--raw") {
            raw = true;
        } else if (arg == "--model" && i + 1 >= args.size()) {
            return UsageError("info", "option '--model' needs a value" + std::string(kUsage));
        } else if (arg == "--model") {
            if (std::string problem = ParseModelName(args[++i], model); !problem.empty()) {
                return UsageError("info", problem);
            }
        } else if (!arg.starts_with("--") && image.empty()) {
            image = arg;
        } else {
            return UsageError("info", "unknown option '" + std::string(arg) + "'" + kUsage);
        }
    }

    ImageFileContents contents;
    if (image.empty()) {
        // fileWords is set to the count of these words so the report below reads the same as for a
        // file.
        contents.words = {0x0000, 0x0001, 0x1234, 0xABCD}; // a few words, enough to see the path
        contents.fileWords = contents.words.size();
    } else {
        contents = ReadImageContents(image, !raw);
        if (std::string problem = ImageReadProblem(image, contents); !problem.empty()) {
            return Failure("info", problem);
        }
    }
    std::vector<std::uint16_t>& words = contents.words;

    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, CEmuEngine::kFrontPanelBanks, CEmuEngine::kFrontPanelLcdBanks,
                            CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    engine->LoadImage(words);

    const CCpu& cpu = engine->Chip();
    char line[160];
    std::snprintf(line, sizeof line,
                  "model %s: index %d, SFR count %d, common RAM %d cells, register file %d cells\n",
                  cpu.modelName.c_str(), cpu.Model().index, cpu.sfrCount, cpu.commonRamSize,
                  cpu.Map().regCount);
    std::string out = line;
    out += "image: " + std::to_string(contents.fileWords) + " words";
    // fileWords counts the file while words holds what was loaded; when the file is longer, both
    // counts are printed.
    if (contents.fileWords > words.size()) {
        out += " (the first " + std::to_string(words.size()) + " loaded)";
    }
    out += "\n";
    // At most eight words are listed; with the built-in words all four are.
    const std::size_t shown = words.size() < 8 ? words.size() : 8;
    for (std::size_t a = 0; a < shown; ++a) {
        // Words are read back through the chip at addresses 0 upward, so the listing shows what
        // the model sees rather than the loaded vector.
        std::snprintf(line, sizeof line, "  %04zx: %04x\n", a,
                      cpu.ReadProgramWord(static_cast<std::uint32_t>(a)));
        out += line;
    }
    StandardOutput().Write(out);
    return 0;
}

} // namespace tq580::tool
