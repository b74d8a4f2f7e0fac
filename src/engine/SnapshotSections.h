// The sections of a snapshot file, in the order they are written: each one's fields and the
// ranges its reader accepts.
#pragma once

#include "engine/ByteStream.h"
#include "engine/Snapshot.h"
#include "engine/SnapshotState.h"

#include <span>

namespace tq580 {

struct SnapshotSection {
    char tag[5];
    void (*write)(ByteWriter& out, const ChipSnapshot& s);
    // Reads the section's fields into s. BadValue for a field out of range, BadLength for a
    // count out of range; a read past the section's end is reported by the caller.
    SnapshotProblem (*read)(ByteReader& in, ChipSnapshot& s);
};

std::span<const SnapshotSection> SnapshotSections();

} // namespace tq580
