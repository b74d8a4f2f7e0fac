// The words the debugger shows for why the chip stopped and what state its core is in.
#pragma once

#include "core/RunState.h"
#include "engine/StopReason.h"

#include <QString>

namespace tq580 {

QString StopReasonName(StopReason reason);
QString RunStateName(RunState state);

} // namespace tq580
