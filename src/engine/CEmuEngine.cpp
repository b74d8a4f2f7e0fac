/*
 * Sets up the engine's configuration and loads firmware. The constructor runs one InitEngine with
 * no family. InitEngine hands the stored model and bank counts to the core. LoadImage clears
 * configuration words before writing the image to program memory.
 */
#include "engine/CEmuEngine.h"

#include <algorithm>
#include <vector>

namespace tq580 {

CEmuEngine::CEmuEngine() {
    initialized = 0;
    ConfigureEngine("", 15, 1, 0);
    // Family code 254 matches no family: the core and its units are set up once with defined
    // values and no model.
    familyCode = kFamilyNone;
    InitEngine(0);
    // After the setup run, the family is family 3 and the engine reports uninitialized until a
    // caller runs InitEngine.
    familyCode = kFamily3;
    initialized = 0;
    lcdMemoryType = 0;
}

void CEmuEngine::ConfigureEngine(std::string_view modelName, int ramBanks, int lcdBanks,
                                 int lcdColumnCount) {
    selectedModel = std::string(modelName);
    requestedBanks = ramBanks;
    requestedLcdBanks = lcdBanks;
    lcdColumns = lcdColumnCount;
}

int CEmuEngine::InitEngine(int keep) {
    imageWords = 0x20000;
    initialized = 1;
    running = 0;
    romBreakpoints.ClearBreakpoints();
    cpu.SelectModel(requestedBanks, requestedLcdBanks, familyCode, selectedModel, keep, 0, 0);
    debugger.Refresh(); // both breakpoint tables are clear now
    return 1;
}

int CEmuEngine::LoadImage(std::span<std::uint16_t> words) {
    imageWords = static_cast<int>(std::min<std::size_t>(words.size(), 0x7FFFFFFF));
    if (familyCode == kFamily1) {
        std::vector<std::uint16_t> padded(2 * words.size(), 0);
        std::copy(words.begin(), words.end(), padded.begin());
        // A 3-word image pads to 6 words and clears words 2 to 5, so its own last word is cleared
        // too. An image of 2 words or fewer is cleared whole.
        const std::size_t clearFrom = padded.size() >= 4 ? padded.size() - 4 : 0;
        std::fill(padded.begin() + static_cast<std::ptrdiff_t>(clearFrom), padded.end(), 0);
        cpu.WriteProgram(padded, 0);
        return 1;
    }
    for (std::size_t i = kClearedFirst; i < kClearedEnd && i < words.size(); ++i) {
        words[i] = 0;
    }
    cpu.WriteProgram(words, 0);
    return 1;
}

} // namespace tq580
