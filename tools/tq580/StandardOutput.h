// The tool's standard output. Everything the commands print goes through one checked buffer,
// so that a full disk, a closed pipe or /dev/full is reported rather than taken for success,
// also when the failure shows only at the final flush or when the descriptor is closed.
#pragma once

#include "DescriptorOutput.h"

#include <ostream>
#include <string>
#include <string_view>

namespace tq580::tool {

// Standard input, output and error that the tool was started without are opened on /dev/null,
// output read-only: no file the tool opens can take their descriptor numbers, and a write to a
// closed standard output fails as it should.
void ReserveStandardDescriptors();

DescriptorOutput& StandardOutput();
std::ostream& StandardOutputStream();

// Writes out what is buffered. Returns "cannot write standard output: CAUSE" for any write that
// failed so far, or empty.
std::string FlushStandardOutput();

// The end of every command: flushes and closes standard output. A command that succeeded but
// whose output did not get through fails after all: one line on stderr, exit code 1.
int FinishStandardOutput(std::string_view command, int exitCode);

} // namespace tq580::tool
