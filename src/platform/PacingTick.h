// The pacing wait of the worker loop.
//
// The chip's timing was made for a system timer of 64 ticks a second: the worker waits once
// every 66001 passes, and 66001 passes at 4.194304 MHz take about 15.7 ms. Ending that wait at
// the next boundary of a 64 Hz tick of the steady clock makes the emulated chip run at about
// 4.2 million passes a second, and lets an idle chip cost little processor time.
#pragma once

#include <chrono>

namespace tq580 {

inline constexpr std::chrono::microseconds kPacingTick{15625}; // 1/64 s

// Sleeps until the next multiple of kPacingTick of the steady clock.
void WaitForNextPacingTick();

} // namespace tq580
