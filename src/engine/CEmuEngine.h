// The host of the emulated chip: remembers the chip model, copies a firmware image into
// program memory, and (with the worker) runs the core. The front panel and the command-line
// tool talk to the chip only through these operations.
#pragma once

#include "core/CCpu.h"
#include "peripherals/CRomBPM.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tq580 {

class CEmuEngine {
public:
    // The model and sizes the front panel configures.
    static constexpr char kFrontPanelModel[] = "RK7030";
    static constexpr int kFrontPanelBanks = 16;
    static constexpr int kFrontPanelLcdBanks = 1;
    static constexpr int kFrontPanelLcdColumns = 60;
    // Words that LoadImage clears in a family-3 image before copying it.
    static constexpr std::size_t kClearedFirst = 12;
    static constexpr std::size_t kClearedEnd = 20;

    // Builds the core and sets it up once, with no model, so that every unit holds defined
    // values. The engine holds the whole chip: create it on the heap.
    CEmuEngine();
    virtual ~CEmuEngine() = default;
    CEmuEngine(const CEmuEngine&) = delete;
    CEmuEngine& operator=(const CEmuEngine&) = delete;

    // Stores the configuration for the next InitEngine; nothing else.
    void ConfigureEngine(std::string_view modelName, int ramBanks, int lcdBanks,
                         int lcdColumnCount);
    // The core family for the next InitEngine (3, or 1 for the second family).
    void SetFamilyCode(int code) { familyCode = code; }

    // Selects the configured model (this clears program memory). Returns 1.
    int InitEngine(int keep);
    int IsInitialized() const { return initialized; }

    // Copies a firmware image into program memory. The caller's buffer is writable: for the
    // 16-bit core, words 12 to 19 are cleared in it first (configuration words the chip reads
    // at reset). For the second family the image is taken as padded with zeros to twice its
    // length and the last four of those words are cleared. Returns 1.
    int LoadImage(std::span<std::uint16_t> words);

    CCpu& Cpu() { return cpu; }
    const CCpu& Cpu() const { return cpu; }
    const CRomBPM& RomBreakpoints() const { return romBreakpoints; }

    const std::string& SelectedModel() const { return selectedModel; }
    int FamilyCode() const { return familyCode; }
    int ImageWords() const { return imageWords; }
    int RequestedBanks() const { return requestedBanks; }
    int RequestedLcdBanks() const { return requestedLcdBanks; }
    int LcdColumns() const { return lcdColumns; }
    int LcdMemoryType() const { return lcdMemoryType; }
    int IsRunning() const { return running.load(); }

private:
    CRomBPM romBreakpoints;
    int initialized = 0;
    int lcdMemoryType = 0;
    std::string selectedModel;
    int lcdColumns = 0;
    CCpu cpu;
    int familyCode = kFamilyNone;
    int imageWords = 0;
    int requestedBanks = 0;
    int requestedLcdBanks = 0;
    std::atomic<int> running{0};
};

} // namespace tq580
