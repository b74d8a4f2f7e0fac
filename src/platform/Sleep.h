// Blocking pause of the calling thread.
#pragma once

namespace tq580 {

void SleepMilliseconds(int milliseconds);

} // namespace tq580
