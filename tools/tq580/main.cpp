// tq580: the project's command-line tool. At this stage it loads a firmware image into the
// chip library and reports what the selected chip model sees.

#include "engine/CEmuEngine.h"
#include "engine/FirmwareImage.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tq580 info [IMAGE] [--raw] [--model NAME]\n"
                         "  Loads IMAGE (scrambled unless --raw; default: a built-in test image)\n"
                         "  into the chip and prints the model and the first program words.\n");
    return 2;
}

int Info(int argc, char** argv) {
    std::string image;
    std::string model = tq580::CEmuEngine::kFrontPanelModel;
    bool raw = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--raw") {
            raw = true;
        } else if (arg == "--model" && i + 1 < argc) {
            model = argv[++i];
        } else if (!arg.starts_with("--") && image.empty()) {
            image = arg;
        } else {
            std::fprintf(stderr, "tq580: unknown option '%s'\n", argv[i]);
            return Usage();
        }
    }

    std::vector<std::uint16_t> words;
    if (image.empty()) {
        words = {0x0000, 0x0001, 0x1234, 0xABCD}; // a few words, enough to see the path work
    } else {
        auto read = tq580::ReadImageFile(image, !raw);
        if (!read) {
            std::fprintf(stderr, "tq580: cannot read image '%s'\n", image.c_str());
            return 1;
        }
        words = std::move(*read);
    }

    auto engine = std::make_unique<tq580::CEmuEngine>();
    engine->ConfigureEngine(model, tq580::CEmuEngine::kFrontPanelBanks,
                            tq580::CEmuEngine::kFrontPanelLcdBanks,
                            tq580::CEmuEngine::kFrontPanelLcdColumns);
    engine->InitEngine(0);
    engine->LoadImage(words);

    const tq580::CCpu& cpu = engine->Cpu();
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

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "info") == 0) {
        return Info(argc, argv);
    }
    return Usage();
}
