#include "core/CCpu.h"

#include <algorithm>

namespace tq580 {
CCpu::CCpu()
    : bankedRam(std::make_unique<int[]>(kBankedCells)),
      progMem(MakeZeroedArray<std::uint16_t>(kProgramWords)) {
    BuildDataPorts();
    InitTimers();
}

void CCpu::SelectModel(int newBankCount, int newLcdBankCount, int newFamily,
                       std::string_view newModelName, int keep, int newLine3Option,
                       int newLine7Option) {
    if (newFamily == kFamilySkip) {
        return;
    }
    // The common RAM survives a restart of the same model; a new model gets a fresh one.
    if (newFamily != family || newModelName != modelName) {
        commonRamAllocated = false;
        commonRamSize = 0;
    }
    line3Option = newLine3Option;
    line7Option = newLine7Option;
    family = newFamily;
    modelName = std::string(newModelName);

    model = &ChipModelFor(family, modelName);
    sfrCount = model->sfrCount;

    if (!commonRamAllocated) {
        commonRamSize = model->commonRamSize;
        commonRamAllocated = commonRamSize > 0;
        commonRam.fill(0);
    }

    dataBreakHit = 0;
    ramBreakpoints.ClearBreakpoints();

    sfr.SetUp(this, &ramBreakpoints, *model);
    if (keep != 0) {
        sfr.internalAccess = 1;
    }
    lcdBankCount = newLcdBankCount;
    bankCount = newBankCount;
    programMask = model->programMask;
    decode = &DecodeTable(family);
    exec = family == kFamily1 ? &Family1ExecTable() : &Family3ExecTable();
    BuildDataPorts();

    repeatCount = 0;
    runState = RunState::MainClock;
    ClearZeroedArray(progMem, kProgramWords);
    instrCycles = 1;
    cyclePhase = 1;

    keyStatus.SetUp(&sfr, *model, keep, line3Option, line7Option);
    serviceSchedule.Restart();
    InitTimers();
}

// Binds each timer to its entry in the register map the register file uses, and clears it.
void CCpu::InitTimers() {
    for (std::size_t n = 0; n < timers.size(); ++n) {
        timers[n].Init(Map().timers[n], &clock, &sfr);
    }
}

void CCpu::WriteProgram(std::span<const std::uint16_t> words, std::uint32_t start) {
    const std::uint64_t end =
        std::min<std::uint64_t>(std::uint64_t{start} + words.size(), kProgramWords);
    const std::uint32_t first = start & kProgramAddressMask;
    if (first >= end) {
        return;
    }
    // Never read past the caller's words, even when masking moved the start down.
    const std::size_t n =
        std::min<std::size_t>(words.size(), static_cast<std::size_t>(end - first));
    std::copy_n(words.begin(), n, progMem.get() + first);
}

void CCpu::Push(std::uint32_t v) {
    const unsigned a = static_cast<unsigned>(sfr.GetSP() - 1) & 0xFF;
    // The low byte goes through the data write path, so a data breakpoint sees it.
    const std::size_t low = StackCell(a);
    WriteDataInBank(static_cast<int>(low / kBankCells), kBankCells + low % kBankCells,
                    static_cast<int>(v & 0xFF));
    // The upper cell is stored whole: on model 0 it keeps bit 16 of the return address.
    bankedRam[StackCell(a - 1)] = static_cast<int>(v >> 8);
    sfr.SetSP(static_cast<int>((a - 1) & 0xFF));
}

std::uint32_t CCpu::Pop() {
    const unsigned a = static_cast<unsigned>(sfr.GetSP());
    const int upper = bankedRam[StackCell(a)];
    const std::size_t lowCell = StackCell(a + 1);
    const int low =
        ReadDataInBank(static_cast<int>(lowCell / kBankCells), kBankCells + lowCell % kBankCells);
    sfr.SetSP(static_cast<int>((a + 2) & 0xFF));
    return static_cast<std::uint32_t>(upper) * 256u + static_cast<std::uint32_t>(low);
}

void CCpu::LoadTimer(int n) {
    if (n >= 0 && n < static_cast<int>(timers.size())) {
        timers[static_cast<std::size_t>(n)].Load();
    }
}

} // namespace tq580
