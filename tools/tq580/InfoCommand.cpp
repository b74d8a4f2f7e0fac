// tq580 info: loads a firmware image into the chip library and reports what the selected chip
// model sees.

#include "Commands.h"
#include "engine/CEmuEngine.h"
#include "engine/FirmwareImage.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tq580::tool {

int InfoCommand(Arguments args) {
    std::string image;
    std::string model = CEmuEngine::kFrontPanelModel;
    bool raw = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--raw") {
            raw = true;
        } else if (arg == "--model" && i + 1 < args.size()) {
            model = args[++i];
        } else if (!arg.starts_with("--") && image.empty()) {
            image = arg;
        } else {
            return UsageError("info", "unknown option '" + std::string(arg) +
                                          "' (usage: tq580 info [IMAGE] [--raw] [--model NAME])");
        }
    }

    std::vector<std::uint16_t> words;
    if (image.empty()) {
        words = {0x0000, 0x0001, 0x1234, 0xABCD}; // a few words, enough to see the path work
    } else {
        auto read = ReadImageFile(image, !raw);
        if (!read) {
            return Failure("info", "cannot read image '" + image + "'");
        }
        words = std::move(*read);
    }

    auto engine = std::make_unique<CEmuEngine>();
    engine->ConfigureEngine(model, CEmuEngine::kFrontPanelBanks, CEmuEngine::kFrontPanelLcdBanks,
                            CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    engine->LoadImage(words);

    const CCpu& cpu = engine->Cpu();
    std::printf("model %s: index %d, SFR count %d, common RAM %d cells, register file %d cells\n",
                cpu.modelName.c_str(), cpu.modelIndex, cpu.sfrCount, cpu.commonRamSize,
                cpu.Map().regCount);
    std::printf("image: %zu words\n", words.size());
    const std::size_t shown = words.size() < 8 ? words.size() : 8;
    for (std::size_t a = 0; a < shown; ++a) {
        std::printf("  %04zx: %04x\n", a, cpu.ReadProgramWord(static_cast<std::uint32_t>(a)));
    }
    return 0;
}

} // namespace tq580::tool
